// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SemesterSettings.h"

namespace {

constexpr int32_t kShortestSemester = 17;  // weeks of item 0; items 1 and 2 add one each

// What the tab holds for one semester: the texts of its two edits and the
// item indexes of its two lists (-1: no item chosen).
struct Controls {
    std::string DayText;
    std::string MonthText;
    int32_t WeeksIndex = -1;
    int32_t FirstWeekIndex = -1;
};

// A list takes an index only inside its items; any other leaves no item chosen.
int32_t ListIndex(int32_t index, int32_t count)
{
    return (index >= 0 && index < count) ? index : -1;
}

// The tab without its widgets, filled as loading fills the real one.
class TabControls final : public SettingsTarget {
public:
    Controls Semester[2];

    void SetText(int semester, SemesterField field, const std::string& text) override
    {
        Controls& c = Semester[semester];
        (field == SemesterField::StartDay ? c.DayText : c.MonthText) = text;
    }
    void SetItem(int semester, SemesterField field, int32_t item) override
    {
        Controls& c = Semester[semester];
        if (field == SemesterField::WeeksItem)
            c.WeeksIndex = ListIndex(item, WeeksItemCount);
        else
            c.FirstWeekIndex = ListIndex(item, FirstWeekItemCount);
    }
};

// The take-over of one semester: a start day or month that is no number
// leaves the record all zero.
bool TakeOver(const Controls& c, TSemester& sem)
{
    sem = TSemester{};
    int32_t day = 0;
    int32_t month = 0;
    if (!StrToInt32(c.DayText, day) || !StrToInt32(c.MonthText, month))
        return false;
    sem = SemesterOfControls(day, month, c.WeeksIndex, c.FirstWeekIndex);
    return true;
}

}  // namespace

TSemester SemesterOfControls(int32_t day, int32_t month, int32_t weeksItem, int32_t firstWeekItem)
{
    TSemester sem{};
    sem.StartDay = day;
    sem.StartMonth = month;
    sem.WeeksIndex = weeksItem;
    sem.Weeks = WeeksOfItem(weeksItem);
    sem.FirstWeekIndex = firstWeekItem;
    sem.FirstWeek = FirstWeekOfItem(firstWeekItem);
    return sem;
}

int32_t WeeksOfItem(int32_t item)
{
    return item >= 0 && item < WeeksItemCount ? kShortestSemester + item : 0;
}

int32_t FirstWeekOfItem(int32_t item)
{
    return item >= 0 && item < FirstWeekItemCount ? 1 + item : 0;
}

std::vector<std::string> DefaultSettingsLines()
{
    TSemester autumn{};
    autumn.StartDay = 1;
    autumn.StartMonth = 9;
    autumn.WeeksIndex = 0;  // 17 weeks
    autumn.FirstWeekIndex = 0;
    TSemester spring{};
    spring.StartDay = 1;
    spring.StartMonth = 2;
    spring.WeeksIndex = 1;  // 18 weeks
    spring.FirstWeekIndex = 0;
    std::vector<std::string> lines;
    AppendSemesterLines(lines, autumn);
    AppendSemesterLines(lines, spring);
    return lines;
}

bool ApplySettingsLines(const std::vector<std::string>& lines, SettingsTarget& target)
{
    if (lines.size() != SettingsLineCount)
        return true;
    for (std::size_t i = 0; i < SettingsLineCount; ++i) {
        const int semester = SemesterOfLine(i);
        const SemesterField field = FieldOfLine(i);
        if (field == SemesterField::StartDay || field == SemesterField::StartMonth) {
            target.SetText(semester, field, lines[i]);
            continue;
        }
        int32_t item = 0;
        if (!StrToInt32(lines[i], item))
            return false;
        target.SetItem(semester, field, item);
    }
    return true;
}

void AppendSemesterLines(std::vector<std::string>& lines, const TSemester& sem)
{
    for (const int32_t value : {sem.StartDay, sem.StartMonth, sem.WeeksIndex, sem.FirstWeekIndex})
        lines.push_back(IntToStr(value));
}

SettingsUse SemestersFromSettingsLines(const std::vector<std::string>& lines, TSemester& sem1,
                                       TSemester& sem2)
{
    TabControls tab;
    ApplySettingsLines(DefaultSettingsLines(), tab);
    SettingsUse use = SettingsUse::Ignored;
    if (lines.size() == SettingsLineCount) {
        if (!ApplySettingsLines(lines, tab)) {
            sem1 = TSemester{};
            sem2 = TSemester{};
            return SettingsUse::Damaged;
        }
        use = SettingsUse::Used;
    }
    const bool firstOk = TakeOver(tab.Semester[0], sem1);
    const bool secondOk = TakeOver(tab.Semester[1], sem2);
    return (firstOk && secondOk) ? use : SettingsUse::Damaged;
}

std::optional<SettingsProblem> CheckSettingsLines(const std::vector<std::string>& lines)
{
    if (lines.size() != SettingsLineCount)
        return SettingsProblem{0, "строк " + std::to_string(lines.size()) + ", а нужно восемь"};
    int32_t values[SettingsLineCount] = {};
    for (std::size_t i = 0; i < SettingsLineCount; ++i)
        if (!StrToInt32(lines[i], values[i]))
            return SettingsProblem{i + 1, "«" + lines[i] + "» - не целое число"};
    for (std::size_t i = 0; i < SettingsLineCount; ++i) {
        const int32_t v = values[i];
        switch (FieldOfLine(i)) {
        case SemesterField::StartMonth:
            if (v < 1 || v > 12)
                return SettingsProblem{i + 1, "месяца " + std::to_string(v) + " нет"};
            break;
        case SemesterField::StartDay: {
            // The month is the next line; a month out of range is told there.
            const int32_t month = values[i + 1];
            if (month < 1 || month > 12)
                break;
            // 2024 is a leap year: 29 February is a real start day.
            if (v < 1 || v > DaysInMonth(2024, month))
                return SettingsProblem{i + 1, "дня " + std::to_string(v) + " нет в месяце " + std::to_string(month)};
            break;
        }
        case SemesterField::WeeksItem:
            if (v < 0 || v >= WeeksItemCount)
                return SettingsProblem{i + 1, "длительность " + std::to_string(v) + " вне списка: от 0 до " +
                                                  std::to_string(WeeksItemCount - 1)};
            break;
        case SemesterField::FirstWeekItem:
            if (v < 0 || v >= FirstWeekItemCount)
                return SettingsProblem{i + 1, "первая неделя " + std::to_string(v) + " вне списка: от 0 до " +
                                                  std::to_string(FirstWeekItemCount - 1)};
            break;
        }
    }
    return std::nullopt;
}

std::string SettingsProblemText(const SettingsProblem& problem)
{
    if (problem.Line == 0)
        return problem.Reason;
    return "строка " + std::to_string(problem.Line) + ": " + problem.Reason;
}
