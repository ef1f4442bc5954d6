// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Icons.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>

// The pictures are linked in from a static library: register them before use.
static void InitPictures()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(godnik);
        return true;
    }();
    (void)done;
}

namespace {

// Every picture is a PNG, which Qt reads itself.  Without format detection
// the reader takes its own PNG reader at once; with it, Qt would load every
// image format plugin to ask each whether it can read the file, which costs
// start-up time and memory.
QPixmap Picture(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

}  // namespace

namespace platform {

QIcon ProgramIcon()
{
    InitPictures();
    QIcon icon;
    for (int size : {16, 22, 24, 32})
        icon.addPixmap(Picture(QStringLiteral(":/icons/godnik-%1.png").arg(size)));
    return icon;
}

QIcon ButtonIcon(const char* name)
{
    InitPictures();
    return QIcon(Picture(QStringLiteral(":/icons/%1.png").arg(QString::fromLatin1(name))));
}

}  // namespace platform
