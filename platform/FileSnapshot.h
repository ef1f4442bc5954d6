// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a window loaded from a file, kept to see later whether the file is
// still that: another running copy of the program, or the user with another
// editor, may have saved it meanwhile.  A save that replaced such a change
// without a word would lose it, so the window compares before it replaces.
//
// The snapshot is made from the very bytes the window loaded (or from the
// fact that there was no file), never by reading the file a second time, so
// a change made between the loading and the snapshot cannot slip through.
// The comparison reads the file again and compares the content: the size
// and modification time alone miss a rewrite of the same size within the
// time stamp's granularity (a few milliseconds on common file systems).

#include <QByteArray>
#include <QString>

namespace platform {

enum class FileChange {
    Unchanged,  // the file holds what was loaded, or is still absent
    Changed,    // it holds something else, or can no longer be read as a file
    Removed,    // it was loaded and is gone now
    Created,    // there was none when loading, and there is one now
};

class FileSnapshot {
public:
    // The file did not exist when the window loaded.
    static FileSnapshot Absent();
    // The file held `content` when the window loaded it; also taken anew
    // after each successful save, with the bytes written.
    static FileSnapshot Loaded(const QByteArray& content);

    bool Existed() const { return existed_; }

    // How the file at `path` now differs from the snapshot.
    FileChange Compare(const QString& path) const;

private:
    bool existed_ = false;
    qint64 size_ = 0;
    QByteArray hash_;  // SHA-256 of the content loaded
};

}  // namespace platform
