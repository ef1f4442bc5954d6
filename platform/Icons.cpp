#include "Icons.h"

// The pictures are linked in from a static library: register them before use.
static void InitPictures()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(godnik);
        return true;
    }();
    (void)done;
}

namespace platform {

QIcon ProgramIcon()
{
    InitPictures();
    QIcon icon;
    for (int size : {16, 22, 24, 32})
        icon.addFile(QStringLiteral(":/icons/godnik-%1.png").arg(size), QSize(size, size));
    return icon;
}

QIcon ButtonIcon(const char* name)
{
    InitPictures();
    return QIcon(QStringLiteral(":/icons/%1.png").arg(QString::fromLatin1(name)));
}

}  // namespace platform
