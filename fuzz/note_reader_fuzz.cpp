// SPDX-License-Identifier: GPL-3.0-or-later
// The note file reader on arbitrary bytes: it must give a text without CR or
// zero characters, and that text must survive a save and a reload unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/NoteFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = platform::NoteTextFromBytes(bytes);
    if (text.contains(QLatin1Char('\r')) || text.contains(QChar(0)))
        std::abort();
    if (text.size() > bytes.size())
        std::abort();
    const QByteArray saved = platform::NoteBytesFromText(text);
    if (platform::NoteTextFromBytes(saved) != text)
        std::abort();
    // A file written by the program reads back into the same bytes.
    if (platform::NoteBytesFromText(platform::NoteTextFromBytes(saved)) != saved)
        std::abort();
    return 0;
}
