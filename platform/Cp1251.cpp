// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Cp1251.h"

#include <QChar>

#include <algorithm>
#include <array>

namespace platform {

namespace {

// Bytes 0x80 .. 0xBF; 0x00 .. 0x7F are ASCII, 0xC0 .. 0xFF are А .. я
// (U+0410 .. U+044F).
constexpr char16_t kHigh[64] = {
    // 0x80
    u'\u0402', u'\u0403', u'\u201A', u'\u0453', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u20AC', u'\u2030', u'\u0409', u'\u2039', u'\u040A', u'\u040C', u'\u040B', u'\u040F',
    // 0x90; 0x98 has no character in the code page and keeps its own value
    u'\u0452', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u0098', u'\u2122', u'\u0459', u'\u203A', u'\u045A', u'\u045C', u'\u045B', u'\u045F',
    // 0xA0
    u'\u00A0', u'\u040E', u'\u045E', u'\u0408', u'\u00A4', u'\u0490', u'\u00A6', u'\u00A7',
    u'\u0401', u'\u00A9', u'\u0404', u'\u00AB', u'\u00AC', u'\u00AD', u'\u00AE', u'\u0407',
    // 0xB0
    u'\u00B0', u'\u00B1', u'\u0406', u'\u0456', u'\u0491', u'\u00B5', u'\u00B6', u'\u00B7',
    u'\u0451', u'\u2116', u'\u0454', u'\u00BB', u'\u0458', u'\u0405', u'\u0455', u'\u0457',
};

// The byte of a character, or -1 when the code page does not hold it.
int ByteOf(char16_t c)
{
    if (c < 0x80)
        return c;
    if (c >= 0x0410 && c <= 0x044F)
        return 0xC0 + (c - 0x0410);  // [0xC0, 0xFF]
    // The 64 others: a table built once, sorted by character.
    struct Entry {
        char16_t c;
        unsigned char b;
    };
    static const std::array<Entry, 64> sorted = [] {
        std::array<Entry, 64> t{};
        for (int i = 0; i < 64; ++i)
            t[static_cast<size_t>(i)] = {kHigh[i], static_cast<unsigned char>(0x80 + i)};
        std::sort(t.begin(), t.end(), [](const Entry& a, const Entry& b) { return a.c < b.c; });
        return t;
    }();
    auto it = std::lower_bound(sorted.begin(), sorted.end(), c,
                               [](const Entry& e, char16_t v) { return e.c < v; });
    if (it != sorted.end() && it->c == c)
        return it->b;
    return -1;
}

// Look-alikes that Unicode's compatibility forms do not give: arrows,
// relations and signs typed in notes, and letters without an accent to drop.
struct LookAlike {
    char32_t c;
    const char* text;
};
constexpr LookAlike kLookAlikes[] = {
    {U'\u2190', "<-"},  {U'\u2192', "->"},  {U'\u2194', "<->"}, {U'\u21D0', "<="},
    {U'\u21D2', "=>"},  {U'\u21D4', "<=>"}, {U'\u2191', "^"},   {U'\u2193', "v"},
    {U'\u2212', "-"},   {U'\u2010', "-"},   {U'\u2011', "-"},   {U'\u2012', "-"},
    {U'\u2015', "-"},   {U'\u2044', "/"},   {U'\u2215', "/"},   {U'\u00D7', "x"},
    {U'\u00F7', ":"},   {U'\u2264', "<="},  {U'\u2265', ">="},  {U'\u2260', "!="},
    {U'\u2248', "~"},   {U'\u221E', "oo"},  {U'\u2032', "'"},   {U'\u2033', "\""},
    {U'\u201B', "'"},   {U'\u201F', "\""}, {U'\u00B4', "'"},   {U'\u2713', "v"},
    {U'\u2714', "v"},   {U'\u25CF', "\u2022"}, {U'\u25E6', "\u2022"}, {U'\u2043', "-"},
    {U'\u0141', "L"},   {U'\u0142', "l"},   {U'\u00D8', "O"},   {U'\u00F8', "o"},
    {U'\u00DF', "ss"},  {U'\u00C6', "AE"},  {U'\u00E6', "ae"},  {U'\u0152', "OE"},
    {U'\u0153', "oe"},  {U'\u0110', "D"},   {U'\u0111', "d"},   {U'\u00D0', "D"},
    {U'\u00F0', "d"},   {U'\u00DE', "Th"},  {U'\u00FE', "th"},  {U'\u0131', "i"},
    {U'\u00A1', "!"},
};

bool AllHeld(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar ch) { return ByteOf(ch.unicode()) >= 0; });
}

}  // namespace

// ASCII, the 64 characters of kHigh, then А .. я.
constinit const std::array<char16_t, 256> Cp1251Chars = [] {
    std::array<char16_t, 256> t{};
    for (int b = 0; b < 256; ++b) {
        if (b < 0x80)
            t[static_cast<size_t>(b)] = static_cast<char16_t>(b);
        else if (b >= 0xC0)
            t[static_cast<size_t>(b)] = static_cast<char16_t>(0x0410 + (b - 0xC0));  // [А, я]
        else
            t[static_cast<size_t>(b)] = kHigh[b - 0x80];
    }
    return t;
}();

bool Cp1251Holds(char16_t c)
{
    return ByteOf(c) >= 0;
}

QString Cp1251Closest(char32_t c)
{
    if (c <= 0xFFFF && ByteOf(static_cast<char16_t>(c)) >= 0)
        return QString(QChar(static_cast<char16_t>(c)));
    for (const LookAlike& l : kLookAlikes)
        if (l.c == c)
            return QString::fromUtf8(l.text);
    // The compatibility decomposition ("1⁄2" for "½", "e" and an accent for
    // "é"), without its accents, each of its characters in its closest form.
    const QString decomposed = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
    if (decomposed.size() == 1 && decomposed.front().unicode() == c)
        return QString();  // nothing to decompose: no closest form
    QString out;
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        char32_t part = decomposed[i].unicode();
        if (decomposed[i].isHighSurrogate() && i + 1 < decomposed.size())
            part = QChar::surrogateToUcs4(decomposed[i], decomposed[++i]);
        if (QChar::category(part) == QChar::Mark_NonSpacing)
            continue;  // an accent
        const QString closest = part == c ? QString() : Cp1251Closest(part);
        if (closest.isEmpty())
            return QString();
        out += closest;
    }
    return AllHeld(out) ? out : QString();
}

QString FromCp1251(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = QChar(Cp1251ToUnicode(static_cast<unsigned char>(bytes[i])));
    return text;
}

QByteArray ToCp1251(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;  // one character, one '?'
        const int b = ByteOf(c);
        bytes.append(static_cast<char>(b >= 0 ? b : Cp1251Default));
    }
    return bytes;
}

}  // namespace platform
