#pragma once
// A temporary program folder: the program path points into it while the
// object lives, so the settings file and the notes go there.

#include <QTemporaryDir>

#include "Environment.h"

class TempProgramDir {
public:
    TempProgramDir()
    {
        platform::SetProgramFilePath(Path() + QStringLiteral("/godnik"));
    }
    ~TempProgramDir() { platform::SetProgramFilePath(QString()); }

    QString Path() const { return dir_.path(); }
    QString File(const QString& relative) const { return dir_.filePath(relative); }

private:
    QTemporaryDir dir_;
};
