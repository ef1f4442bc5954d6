// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SettingsPath.h"

#include "platform/Environment.h"

QString GetIniFileName()
{
    // Beside the notes in the user's data folder when the program's folder
    // is not the user's to write.
    if (const QString data = platform::DataFolderOutsideProgram(); !data.isEmpty())
        return data + QStringLiteral("/godnik.ini");
    const QString path = platform::ProgramFilePath();
    // Compared letter by letter: an upper-case copy can be longer than the
    // path (ß becomes SS), and a position found in it would cut the path in
    // the wrong place.
    const int p = path.indexOf(QStringLiteral(".EXE"), 0, Qt::CaseInsensitive);
    if (p >= 0)
        return path.left(p + 1) + QStringLiteral("ini");
    // A program here has no ".exe": the settings file stands beside it.
    return path + QStringLiteral(".ini");
}

QString GetDataFolder()
{
    if (const QString data = platform::DataFolderOutsideProgram(); !data.isEmpty())
        return data;
    const QString path = platform::ProgramFilePath();
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash > 0 ? path.left(slash) : (slash == 0 ? QStringLiteral("/") : QString());
}
