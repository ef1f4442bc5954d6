// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The note files: the text of one day's note in Windows-1251, lines
// separated by CR LF, no byte-order mark, a line break at the end only when
// the text ends with one.  In memory a note is a QString with '\n' between
// its lines.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/FileSnapshot.h"
#include "platform/Files.h"

namespace platform {

// The largest note file the note window loads: the editor opens a note of
// this size, in lines, within about a second (bench/notes_bench.cpp).  A
// larger file is refused like one that cannot be read.
constexpr qint64 MaxNoteBytes = 16 * 1024 * 1024;

// The text of note file content.  The text ends at the first zero byte; CR LF,
// a lone CR and a lone LF each end a line.  Any bytes give a text: the result
// never holds '\r' or a zero character.
QString NoteTextFromBytes(const QByteArray& bytes);

// The file content of a note text: '\n' becomes CR LF, the characters go to
// Windows-1251 (see ToCp1251 for those it does not hold).
QByteArray NoteBytesFromText(const QString& text);

// `text` as a note file keeps it: a character the code page holds stays as
// it is, any other becomes its closest form (Cp1251Closest: "->" for "→") or
// is left out when it has none, so the file never gets a '?' that was not
// typed; the zero character, which would end the text, is left out too.
// CR LF, a lone CR and the line and paragraph separators each become '\n',
// as the file's reader will read them.  `changed`, when given, gets each
// character that was replaced or left out, once, in the order met.
QString StoredNoteText(const QString& text, QStringList* changed = nullptr);

// Reads the note file `path`; false when it is no regular file, cannot be
// read or is larger than MaxNoteBytes.
bool ReadNoteFile(const QString& path, QString& text);

// What a list of notes finds at a note's path.
enum class ListedNote { Missing, Unreadable, Read };

// Reads the note file `path` for a list of notes, with one open and one
// fstat: Missing when nothing or a folder is there; Unreadable when it is no
// regular file (opened without waiting, so a pipe never blocks), is larger
// than MaxNoteBytes or cannot be read; Read with its bytes in `bytes`.
ListedNote ReadListedNoteBytes(const QString& path, QByteArray& bytes);

// The line that stands for a note in a list, on the wall planner and as
// its title elsewhere (NoteSummaryLine), from the note file's bytes; empty
// when the note has no such line.
QString NoteSummaryOfBytes(const QByteArray& bytes);

// Where a zero byte cuts the text of note file content short: the number of
// characters of the text (as NoteTextFromBytes gives it) before the first
// zero byte, or nothing when the content holds none.  The bytes after it are
// not part of the text, so saving that text would drop them.
std::optional<qsizetype> NoteZeroByteAt(const QByteArray& bytes);

// A note file as the note window loads it: the text as ReadNoteFile gives
// it, where a zero byte cut it short, and what the file held, to see before
// saving whether it changed meanwhile.
struct LoadedNote {
    QString Text;
    std::optional<qsizetype> ZeroByteAfter;
    FileSnapshot Snapshot;
};

// Reads the note file `path` as ReadNoteFile does; nothing when that fails.
// A folder named like a note is no note and fails too.
std::optional<LoadedNote> LoadNoteFile(const QString& path);

// Why the note file `path` cannot be loaded, for the message that names it:
// a folder, no regular file, larger than MaxNoteBytes (with the limit), or
// the system's reason.
QString NoteUnreadableReason(const QString& path);

// Writes `text` as the note file `path`, all or nothing: on failure the file
// keeps its previous content.  The result carries the system's reason.
Result<Written> WriteNoteFile(const QString& path, const QString& text);

}  // namespace platform
