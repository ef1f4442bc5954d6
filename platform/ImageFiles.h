#pragma once
// Picture files: a picture written as a JPEG (libjpeg) or as a BMP file.
// Every write goes through WriteWholeFile: the picture is encoded in memory
// first and the file is replaced only when the whole write succeeded, so a
// failed save leaves an existing file as it was.  Failures throw Error with
// a text for the user.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace platform {

// The picture as a colour (YCbCr), baseline JPEG; `quality` 1..100 (100
// gives quantisation tables of all ones).  libjpeg's errors throw Error.
QByteArray EncodeJpeg(const QImage& image, int quality);

// Writes the picture as a JPEG file of the given quality.
void WriteJpegFile(const QString& path, const QImage& image, int quality);
// Writes the picture as a BMP file in the picture's own pixel format.
void WriteBmpFile(const QString& path, const QImage& image);

}  // namespace platform
