// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A temporary program folder: the program path points into it while the
// object lives, so the settings file and the notes go there.  The user's
// data folder, where they go when the program folder is read-only, is a
// temporary folder of its own meanwhile, never the real user's.

#include <QFile>
#include <QTemporaryDir>
#include <optional>

#include "platform/Environment.h"

class TempProgramDir {
public:
    TempProgramDir()
    {
        platform::SetProgramFilePath(Path() + QStringLiteral("/godnik"));
        if (qEnvironmentVariableIsSet("XDG_DATA_HOME"))
            oldDataHome_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome_.path()));
    }
    ~TempProgramDir()
    {
        platform::SetProgramFilePath(QString());
        if (oldDataHome_)
            qputenv("XDG_DATA_HOME", *oldDataHome_);
        else
            qunsetenv("XDG_DATA_HOME");
    }

    QString Path() const { return dir_.path(); }
    QString File(const QString& relative) const { return dir_.filePath(relative); }
    // The user's data folder of the program ($XDG_DATA_HOME/godnik), or a
    // path in it.
    QString UserData(const QString& relative = QString()) const
    {
        const QString folder = dataHome_.filePath(QStringLiteral("godnik"));
        return relative.isEmpty() ? folder : folder + QLatin1Char('/') + relative;
    }

private:
    QTemporaryDir dir_;
    QTemporaryDir dataHome_;
    std::optional<QByteArray> oldDataHome_;
};
