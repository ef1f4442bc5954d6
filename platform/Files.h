#pragma once
// File helpers.  Saves go through a temporary file in the same folder that
// replaces the target only when the whole write succeeded, so a failed save
// leaves the previous file as it was.

#include <QByteArray>
#include <QString>

namespace platform {

bool FileExists(const QString& path);
bool DirectoryExists(const QString& path);
// Creates the folder with any missing parents; true when it exists afterwards.
bool ForceDirectories(const QString& path);
bool DeleteFile(const QString& path);

// Reads a whole file; false when it cannot be opened or read or is larger
// than `maxBytes`.
bool ReadWholeFile(const QString& path, QByteArray& data, qint64 maxBytes = 64 * 1024 * 1024);

// Writes `data` as the new content of `path`, all or nothing.
bool WriteWholeFile(const QString& path, const QByteArray& data);

// Local path texts of the model (UTF-8) and of Qt.
inline QString FromStd(const std::string& s) { return QString::fromStdString(s); }
inline std::string ToStd(const QString& s) { return s.toStdString(); }

}  // namespace platform
