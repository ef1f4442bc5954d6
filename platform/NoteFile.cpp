// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/NoteFile.h"

#include "model/YearNotes.h"
#include "platform/Cp1251.h"
#include "platform/Files.h"
#include "platform/TextLines.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

QString NoteTextFromBytes(const QByteArray& bytes)
{
    const TextLines split = SplitTextLines(std::string_view(bytes.constData(), bytes.size()));
    // One character a byte, and a line break for each line end: at most one
    // character more than there are bytes.
    QString text(bytes.size() + 1, Qt::Uninitialized);
    QChar* out = text.data();
    for (std::size_t i = 0; i < split.Lines.size(); ++i) {
        if (i > 0)
            *out++ = QLatin1Char('\n');
        for (const char ch : split.Lines[i])
            *out++ = QChar(Cp1251ToUnicode(static_cast<unsigned char>(ch)));
    }
    if (split.EndsWithBreak)
        *out++ = QLatin1Char('\n');
    text.truncate(out - text.constData());
    return text;
}

QByteArray NoteBytesFromText(const QString& text)
{
    QByteArray encoded = ToCp1251(text);
    QByteArray bytes;
    bytes.reserve(encoded.size() + encoded.count('\n'));
    for (char b : encoded) {
        if (b == '\n')
            bytes.append('\r');
        // A zero byte would end the text for the reader.
        bytes.append(b == '\0' ? static_cast<char>(Cp1251Default) : b);
    }
    return bytes;
}

QString StoredNoteText(const QString& text, QStringList* changed)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r')) {
            if (i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            out.append(QLatin1Char('\n'));
            continue;
        }
        if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
            out.append(QLatin1Char('\n'));
            continue;
        }
        if (c != QChar(0) && Cp1251Holds(c.unicode())) {
            out.append(c);
            continue;
        }
        // One character beyond the basic plane is a surrogate pair.
        char32_t whole = c.unicode();
        qsizetype length = 1;
        if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            whole = QChar::surrogateToUcs4(c, text[i + 1]);
            length = 2;
        }
        if (whole != 0)
            out.append(Cp1251Closest(whole));
        if (changed) {
            const QString original = text.mid(i, length);
            if (!changed->contains(original))
                changed->append(original);
        }
        i += length - 1;
    }
    return out;
}

bool ReadNoteFile(const QString& path, QString& text)
{
    QByteArray bytes;
    if (!ReadWholeFile(path, bytes, MaxNoteBytes))
        return false;
    text = NoteTextFromBytes(bytes);
    return true;
}

ListedNote ReadListedNoteBytes(const QString& path, QByteArray& bytes)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? ListedNote::Missing : ListedNote::Unreadable;
    struct stat st;
    ListedNote result = ListedNote::Unreadable;
    if (::fstat(fd, &st) != 0) {
        result = ListedNote::Unreadable;
    } else if (S_ISDIR(st.st_mode)) {
        result = ListedNote::Missing;
    } else if (S_ISREG(st.st_mode) && st.st_size <= MaxNoteBytes) {
        // One byte more than the size is asked for, to see a file that grew.
        QByteArray data(static_cast<qsizetype>(st.st_size) + 1, Qt::Uninitialized);
        qsizetype used = 0;
        bool failed = false;
        while (used < data.size()) {
            const qsizetype wanted = data.size() - used;
            const ssize_t n = ::read(fd, data.data() + used, static_cast<size_t>(wanted));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                failed = true;
                break;
            }
            used += n;
            if (n < wanted)
                break;  // a regular file reads short only at its end
            if (used == data.size() && used <= MaxNoteBytes)
                data.resize(std::min<qsizetype>(used * 2, MaxNoteBytes + 1));
        }
        if (!failed && used <= MaxNoteBytes) {
            data.truncate(used);
            bytes = data;
            result = ListedNote::Read;
        }
    }
    ::close(fd);
    return result;
}

std::optional<qsizetype> NoteZeroByteAt(const QByteArray& bytes)
{
    if (!bytes.contains('\0'))
        return std::nullopt;
    return NoteTextFromBytes(bytes).size();  // the text ends at that zero byte
}

std::optional<LoadedNote> LoadNoteFile(const QString& path)
{
    QByteArray bytes;
    if (!ReadWholeFile(path, bytes, MaxNoteBytes))
        return std::nullopt;
    LoadedNote note{NoteTextFromBytes(bytes), std::nullopt, FileSnapshot::Loaded(bytes)};
    if (bytes.contains('\0'))
        note.ZeroByteAfter = note.Text.size();  // the text ends at that zero byte
    return note;
}

QString NoteUnreadableReason(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return SystemErrorText(errno);
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("это папка, а не файл заметки");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("это не обычный файл");
    if (st.st_size > MaxNoteBytes)
        return QStringLiteral("файл больше предела заметки в %1 МБ").arg(MaxNoteBytes / (1024 * 1024));
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return SystemErrorText(errno);
    ::close(fd);
    return QStringLiteral("файл не читается");
}

Result<Written> WriteNoteFile(const QString& path, const QString& text)
{
    return WriteWholeFile(path, NoteBytesFromText(text));
}

// The summary line lies near the start: only whole lines from the start of
// the file are decoded, more of them only while none of them is the line.
QString NoteSummaryOfBytes(const QByteArray& bytes)
{
    // 256 bytes hold a note's heading, its rule and a line of text.
    for (qsizetype want = 256;; want *= 4) {
        qsizetype end = bytes.size();
        if (want < end) {
            const qsizetype lastBreak = bytes.lastIndexOf('\n', want);
            if (lastBreak > 0)
                end = lastBreak;
        }
        const QByteArray utf8 = NoteTextFromBytes(bytes.left(end)).toUtf8();
        const std::string_view line = NoteSummaryLine(std::string_view(utf8.constData(), utf8.size()));
        if (!line.empty() || end == bytes.size())
            return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    }
}

}  // namespace platform
