// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Windows-1251, the 8-bit code page of every text file the program keeps.
//
// The table is total in both directions for the 256 byte values: the one
// byte the code page leaves undefined, 0x98, stands for U+0098, so any file
// decodes and encodes back to the same bytes.  A character outside the table
// is stored as '?', the default character of the code page's converter.

#include <QByteArray>
#include <QString>
#include <array>

namespace platform {

// The character stored for one that the code page does not hold.
constexpr char16_t Cp1251Default = u'?';

// The character of every byte value, for decoding a byte at a time.
extern const std::array<char16_t, 256> Cp1251Chars;

// The character byte `b` stands for.
inline char16_t Cp1251ToUnicode(unsigned char b)
{
    return Cp1251Chars[b];
}
// True when `c` has a byte of its own in the code page.
bool Cp1251Holds(char16_t c);

// Bytes to text, one character per byte.
QString FromCp1251(const QByteArray& bytes);
// Text to bytes.  A character the code page does not hold becomes '?'; a
// surrogate pair (one character beyond the basic plane) becomes one '?'.
QByteArray ToCp1251(const QString& text);

// The closest form of the character `c` that the code page holds: `c`
// itself; else a look-alike spelled with held characters ("->" for "→",
// "1/2" for "½", "e" for "é", "fi" for the ligature); else an empty text,
// for a character with no such form (an emoji, a Greek letter).
QString Cp1251Closest(char32_t c);

}  // namespace platform
