// SPDX-License-Identifier: GPL-3.0-or-later
#include "YearNotes.h"

#include "DayStatus.h"
#include "MainData.h"

namespace {

constexpr std::string_view kHeadingWords = "ЗАМЕТКИ К";

constexpr std::string_view kHeadingIndent = "            ";  // twelve blanks

std::string_view Trimmed(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool IsRule(std::string_view line)  // a line of '~' only
{
    return !line.empty() && line.find_first_not_of('~') == std::string_view::npos;
}

}  // namespace

std::string WeekDayDateText(int32_t year, int32_t month, int32_t day)
{
    return std::string(WeekDayNames[WeekDayOfDate(year, month, day)]) + ". " + DateText(year, month, day);
}

std::string_view NoteSummaryLine(std::string_view text)
{
    bool firstLine = true;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const bool heading = firstLine && line.substr(0, kHeadingWords.size()) == kHeadingWords;
        firstLine = false;
        if (!heading && !line.empty() && !IsRule(line))
            return line;
    }
    return {};
}

std::string NewNoteHeading(std::string_view day, std::string_view month, std::string_view year)
{
    std::string heading(kHeadingIndent);
    heading += kHeadingWords;
    heading += ' ';
    heading += day;
    heading += '-';
    heading += month;
    heading += '-';
    heading += year;
    return heading;
}
