// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/DayTexts.h"

#include <algorithm>

#include <charconv>

const char* const NotesFolderName = "NOTEs";
const char* const NoteMarker = " #";

std::string IntToStr(int64_t value)
{
    // 24 bytes hold any int64 in decimal with its sign, which takes at most 20 characters.
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

// Accepts leading spaces and tabs, one optional sign and one or more digits with nothing after
// them; value is written only on success.
bool StrToInt32(std::string_view text, int32_t& value)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size())
        return false;
    int64_t v = 0;  // stays below 2^32 + 10 while digits are read
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
        // The limit lets 2147483648 through so that "-2147483648" parses; as a positive number it
        // is refused below.
        if (v > int64_t{INT32_MAX} + 1)
            return false;
    }
    if (negative)
        v = -v;
    if (v > INT32_MAX || v < INT32_MIN)
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

std::string DayCellText(std::string_view day, bool hasNote)
{
    std::string text(day);
    if (hasNote)
        text += NoteMarker;
    return text;
}

std::string_view DayOfNoteCell(std::string_view cell)
{
    const std::string_view marker(NoteMarker);
    // Only the last character is compared with the marker's; when it matches, up to two characters
    // are removed, so "12 #" becomes "12".
    if (!cell.empty() && cell.back() == marker.back())
        cell.remove_suffix(std::min(cell.size(), marker.size()));
    return cell;
}

std::string NoteFileNameOfDay(std::string_view year, std::string_view month, std::string_view day)
{
    std::string name;
    // Six more characters for the two dashes and ".txt", as in "2027-03-05.txt".
    name.reserve(year.size() + month.size() + day.size() + 6);
    name.append(year);
    name += '-';
    name.append(month);
    name += '-';
    name.append(day);
    name += ".txt";
    return name;
}

std::string NotesFolderPath(std::string_view dataDir)
{
    std::string path(dataDir);
    path += PathDelim;
    path += NotesFolderName;
    return path;
}

std::string NotePath(std::string_view exeDir, std::string_view year, std::string_view month,
                     std::string_view day)
{
    return NotesFolderPath(exeDir) + PathDelim + NoteFileNameOfDay(year, month, day);
}

const char* PluralWord(int64_t count, const char* one, const char* few, const char* many)
{
    // The remainder is taken before negating, so INT64_MIN cannot overflow; n is the last two
    // digits.
    const int64_t n = count < 0 ? -(count % 100) : count % 100;  // [0, 99]
    const int64_t last = n % 10;
    // Russian plural: 1, 21 and 101 take `one` but 11 and 111 take `many`; endings 2 to 4 take
    // `few` except 12 to 14.
    if (last == 1 && n != 11)
        return one;
    if (last >= 2 && last <= 4 && (n < 12 || n > 14))
        return few;
    return many;
}

std::string CountText(int64_t count, const char* one, const char* few, const char* many)
{
    return IntToStr(count) + " " + PluralWord(count, one, few, many);
}
