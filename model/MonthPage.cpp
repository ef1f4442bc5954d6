// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/MonthPage.h"

#include <cstring>

#include "model/DayTexts.h"
#include "model/ProgramState.h"
#include "model/WeekColumns.h"

void TPageCell::Assign(std::string_view s)
{
    // Keep the first two UTF-8 characters; a continuation byte never starts one.
    size_t n = 0;
    int chars = 0;
    while (n < s.size()) {
        if ((static_cast<unsigned char>(s[n]) & 0xC0) != 0x80) {
            if (chars == 2)
                break;
            ++chars;
        }
        ++n;
    }
    if (n > sizeof Text)  // malformed input: never overrun the slots
        n = sizeof Text;
    std::memcpy(Text, s.data(), n);
    Len = static_cast<uint8_t>(n);
}

namespace {

// A month as the builder makes it: 28 to 31 days, from a weekday 1 to 7.
bool IsBuiltMonth(const TArrMonth& days)
{
    return days.size() >= 28 && days.size() <= 31 && days[0].WeekDay >= 1 && days[0].WeekDay <= 7;
}

void PutNumber(TPageCell& cell, int32_t value)
{
    cell.Assign(IntToStr(value));  // keeps the first two characters
}

}  // namespace

void FillMonthPage(const TProgramState& state, int32_t month, TMonthPage& page)
{
    for (auto& row : page.Cells)
        for (TPageCell& cell : row)
            cell.Assign(" ");
    if (month < 1 || month > 12 || state.ArrYear.size() < 12)
        return;  // no such month, or no year built yet
    const TArrMonth& days = state.ArrYear[static_cast<size_t>(month - 1)];
    if (!IsBuiltMonth(days))
        return;

    for (int32_t k = 1; k <= 7; ++k)
        page(Number(RowOf(WeekDay{k})), PageLabelColumn).Assign(NameOf(WeekDay{k}));

    // Each day in its weekday's row, in the column of its week.
    const TMonthColumns columns = WeekColumns(days);
    for (int32_t k = 0; k < columns.Count; ++k) {
        const TWeekColumn& column = columns.Columns[k];
        const int col = PageFirstWeekColumn + k;  // [2, 7]
        for (int32_t d = column.FirstDay; d <= column.LastDay; ++d) {
            const TDayDesc& day = days[static_cast<size_t>(d - 1)];
            if (day.WeekDay >= 1 && day.WeekDay <= 7)  // a day the builder made
                PutNumber(page(Number(RowOf(WeekDayOf(day))), col), day.Day);
        }
    }

    // Each week column with a semester day shows the numbers of its first
    // one; the labels stand on a page that has such a column.
    if (!state.OutputsCarrySemesterRows())
        return;
    for (int32_t k = 0; k < columns.Count; ++k) {
        const TWeekColumn& column = columns.Columns[k];
        if (column.SemWeek <= 0)
            continue;
        const int col = PageFirstWeekColumn + k;  // [2, 7]
        page(PageStudyWeekRow, PageLabelColumn).Assign("*");
        page(PageSemWeekRow, PageLabelColumn).Assign("**");
        PutNumber(page(PageStudyWeekRow, col), column.StudyWeek);
        PutNumber(page(PageSemWeekRow, col), column.SemWeek);
    }
}
