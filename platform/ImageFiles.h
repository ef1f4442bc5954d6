// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Picture files: a picture written as a JPEG (libjpeg) or as a BMP file.
// Every write goes through WriteWholeFile: the picture is encoded in memory
// first and the file is replaced only when the whole write succeeded, so a
// failed save leaves an existing file as it was.  A failure comes back as a
// Result with a text for the user.

#include <QByteArray>
#include <QImage>
#include <QString>

#include "platform/Result.h"

namespace platform {

// The picture as a colour (YCbCr), baseline JPEG; `quality` 1..100 (100
// gives quantisation tables of all ones), into `data`.  libjpeg's errors
// come back as a failure with its text; `data` is then empty.
Result<> EncodeJpeg(const QImage& image, int quality, QByteArray& data);

// Writes the picture as a JPEG file of the given quality.
Result<> WriteJpegFile(const QString& path, const QImage& image, int quality);
// Writes the picture as a BMP file in the picture's own pixel format.
Result<> WriteBmpFile(const QString& path, const QImage& image);

}  // namespace platform
