#include "SemesterSettings.h"

#include <string_view>

namespace {

// What the tab holds for one semester: the texts of its two edits and the
// item indexes of its two lists (-1: no item chosen).
struct Controls {
    std::string DayText;
    std::string MonthText;
    int32_t WeeksIndex;      // list "17", "18", "19"
    int32_t FirstWeekIndex;  // list "1", "2"
};

// A list takes an index only inside its items; any other leaves no item chosen.
int32_t ListIndex(int32_t index, int32_t count)
{
    return (index >= 0 && index < count) ? index : -1;
}

bool ReadListLine(std::string_view line, int32_t count, int32_t& index)
{
    int32_t value = 0;
    if (!StrToInt32(line, value))
        return false;
    index = ListIndex(value, count);
    return true;
}

// The take-over of one semester: a start day or month that is no number
// leaves the record all zero.
bool TakeOver(const Controls& c, TSemester& sem)
{
    sem = TSemester{};
    int32_t day = 0;
    int32_t month = 0;
    if (!StrToInt32(c.DayText, day) || !StrToInt32(c.MonthText, month))
        return false;
    sem.StartDay = day;
    sem.StartMonth = month;
    sem.WeeksIndex = c.WeeksIndex;
    sem.Weeks = c.WeeksIndex >= 0 ? 17 + c.WeeksIndex : 0;          // 17, 18, 19 or 0
    sem.FirstWeekIndex = c.FirstWeekIndex;
    sem.FirstWeek = c.FirstWeekIndex >= 0 ? 1 + c.FirstWeekIndex : 0;  // 1, 2 or 0
    return true;
}

}  // namespace

SettingsUse SemestersFromSettingsLines(const std::vector<std::string>& lines, TSemester& sem1,
                                       TSemester& sem2)
{
    // The tab's defaults: 1 September, 17 weeks, study week 1; 1 February, 18 weeks, study week 1.
    Controls tab[2] = {{"1", "9", 0, 0}, {"1", "2", 1, 0}};
    SettingsUse use = SettingsUse::Ignored;
    if (lines.size() == 8) {
        for (size_t s = 0; s < 2; ++s) {
            const size_t first = 4 * s;
            tab[s].DayText = lines[first];
            tab[s].MonthText = lines[first + 1];
            if (!ReadListLine(lines[first + 2], 3, tab[s].WeeksIndex) ||
                !ReadListLine(lines[first + 3], 2, tab[s].FirstWeekIndex)) {
                sem1 = TSemester{};
                sem2 = TSemester{};
                return SettingsUse::Damaged;
            }
        }
        use = SettingsUse::Used;
    }
    const bool firstOk = TakeOver(tab[0], sem1);
    const bool secondOk = TakeOver(tab[1], sem2);
    return (firstOk && secondOk) ? use : SettingsUse::Damaged;
}
