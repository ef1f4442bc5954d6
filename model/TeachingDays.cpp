// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/TeachingDays.h"

namespace {

// Row index of a weekday: Monday 0 .. Saturday 5, Sunday 6.
size_t RowIndex(int32_t weekDay)
{
    // The row index selects one of the seven entries of the rows array in TeachingDays, so it must
    // stay within [0, 6]; the order is the one the function comment gives, with Sunday last.
    return static_cast<size_t>(Number(RowOf(WeekDay{weekDay})) - 1);  // [0, 6]
}

}  // namespace

// Walks every numbered day of the semester once, classifies it, and files it into one of fourteen
// cells (seven weekdays × two study weeks) as a teaching date or a taken day. The Sunday row is
// kept only if some Sunday of the semester proved to be a working day.
TTeachingTable TeachingDays(const TAcademicYear& year, TDaySemester semester, const TDayClassifier& classify)
{
    TTeachingTable table;
    table.Semester = semester;
    table.StartYear = year.StartYear();
    // For None, the table keeps Semester and StartYear but has no rows, and every total is zero.
    if (semester == TDaySemester::None)
        return table;

    // All seven rows are filled up front so that any weekday can receive days; the Sunday row, at
    // index 6, is dropped later unless it is needed.
    TTeachingRow rows[7];
    for (int32_t w = 1; w <= 7; ++w)
        rows[RowIndex(w)].Day = WeekDay{w};
    bool workingSunday = false;

    for (const TNumberedDay& d : year.Days(semester)) {
        std::string name;
        // With no classifier every day is Ordinary, so Monday to Saturday teach and every Sunday
        // is skipped.
        const TDayClass kind = classify ? classify(d.Date.Year, d.Date.Month, d.Date.Day, &name)
                                        : TDayClass::Ordinary;
        const bool sunday = d.WeekDay == Number(WeekDay::Sunday);
        const bool off = kind == TDayClass::Holiday || kind == TDayClass::DayOff;
        // A Saturday marked WorkingWeekend teaches just as an ordinary one does; a Sunday teaches
        // only when it is marked WorkingWeekend.
        const bool teaching = sunday ? kind == TDayClass::WorkingWeekend : !off;
        if (sunday && teaching)
            workingSunday = true;
        // A Sunday that is no working day has no lesson for a holiday to take.
        if (sunday && !teaching)
            continue;
        // A day of study week 0 is only counted, and only when it teaches; a holiday that falls on
        // such a day is recorded nowhere.
        if (d.StudyWeek != 1 && d.StudyWeek != 2) {
            table.WithoutStudyWeek += teaching ? 1 : 0;
            continue;
        }
        TTeachingCell& cell = rows[RowIndex(d.WeekDay)].Cells[d.StudyWeek - 1];
        if (teaching) {
            cell.Dates.push_back(d.Date);
            ++cell.Count;
        } else {
            // The fallback name follows the kind: DayOff gets the moved-day-off text, and Holiday
            // gets the generic one.
            if (name.empty())
                name = kind == TDayClass::DayOff ? "перенесённый выходной" : "праздник";
            cell.Taken.push_back({d.Date, std::move(name)});
        }
    }

    // The cap of 6 keeps Monday to Saturday; it drops only the Sunday row, because Sunday sits
    // last. Rows are moved out, so the rows array is not used after this.
    for (size_t r = 0; r < (workingSunday ? 7u : 6u); ++r) {
        TTeachingRow& row = rows[r];
        row.Total = row.Cells[0].Count + row.Cells[1].Count;
        table.ColumnTotals[0] += row.Cells[0].Count;
        table.ColumnTotals[1] += row.Cells[1].Count;
        table.Rows.push_back(std::move(row));
    }
    table.Total = table.ColumnTotals[0] + table.ColumnTotals[1];
    return table;
}

std::string TeachingDaysText(const TTeachingTable& table)
{
    std::string text = "День недели\tУчебная неделя 1\tУчебная неделя 2\tВсего\n";
    for (const TTeachingRow& row : table.Rows)
        text += std::string(NameOf(row.Day)) + "\t" + IntToStr(row.Cells[0].Count) + "\t" +
                IntToStr(row.Cells[1].Count) + "\t" + IntToStr(row.Total) + "\n";
    text += "Всего\t" + IntToStr(table.ColumnTotals[0]) + "\t" + IntToStr(table.ColumnTotals[1]) + "\t" +
            IntToStr(table.Total) + "\n";
    return text;
}
