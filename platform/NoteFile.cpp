#include "NoteFile.h"

#include "Cp1251.h"
#include "Files.h"

namespace platform {

QString NoteTextFromBytes(const QByteArray& bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    const qsizetype end = nul >= 0 ? nul : bytes.size();
    QString text;
    text.reserve(end);
    for (qsizetype i = 0; i < end; ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b == '\r') {
            if (i + 1 < end && bytes[i + 1] == '\n')
                ++i;
            text.append(QLatin1Char('\n'));
        } else {
            text.append(QChar(Cp1251ToUnicode(b)));
        }
    }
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

char16_t StoredNoteChar(char16_t c)
{
    if (c == 0 || !Cp1251Holds(c))
        return Cp1251Default;
    return c;
}

bool ReadNoteFile(const QString& path, QString& text)
{
    QByteArray bytes;
    if (!ReadWholeFile(path, bytes, MaxNoteBytes))
        return false;
    text = NoteTextFromBytes(bytes);
    return true;
}

bool WriteNoteFile(const QString& path, const QString& text)
{
    return WriteWholeFile(path, NoteBytesFromText(text));
}

}  // namespace platform
