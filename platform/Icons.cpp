// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Icons.h"

#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTimer>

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

void ReadIconThemeAtIdle(int delayMs)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QTimer::singleShot(0, app, [app, delayMs] {
        QTimer::singleShot(delayMs, app, [] {
            // The name of the line edits' clear button: the lookup reads the
            // theme's index and the ones it inherits, hicolor last.
            (void)QIcon::hasThemeIcon(QStringLiteral("edit-clear"));
        });
    });
}

}  // namespace platform
