// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/DayStatus.h"

#include <algorithm>

#include "model/AcademicYear.h"
#include <cstdio>

namespace {

// The day record of (month, day), or nullptr when the model has none.
const TDayDesc* DayOf(const TArrYear& model, int32_t month, int32_t day)
{
    // Both sizes are checked, the model's 12 months and the month's own day count, so day 31 of a
    // 30-day month gives nullptr.
    if (model.size() != 12 || month < 1 || month > 12 || day < 1)
        return nullptr;
    const TArrMonth& days = model[static_cast<size_t>(month - 1)];
    if (static_cast<size_t>(day) > days.size())
        return nullptr;
    return &days[static_cast<size_t>(day - 1)];
}

}  // namespace

std::string DateText(int32_t year, int32_t month, int32_t day)
{
    char buf[48];
    // %04d pads a year to four digits and prints longer ones in full; 48 bytes hold three int
    // values with their two dots.
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", static_cast<int>(day), static_cast<int>(month),
                  static_cast<int>(year));
    return buf;
}

std::string DayStatusText(const TArrYear& model, const TBuiltYear& built, int32_t shownYear,
                          int32_t month, int32_t day)
{
    // The model keeps the last year built, so it answers only while that year is the one shown.
    if (built.Year < LowestYear || built.Year != shownYear)
        return {};
    const TDayDesc* d = DayOf(model, month, day);
    if (!d)
        return {};
    std::string text = DateText(built.Year, month, day);
    if (d->SemWeek > 0) {
        // SemesterOfDay replays the first semester over the whole model for this one day.
        const bool autumn = SemesterOfDay(model, built.First, month, day) == TDaySemester::First;
        text += autumn ? " — осенний семестр: неделя " : " — весенний семестр: неделя ";
        text += IntToStr(d->SemWeek);
        text += ", учебная неделя ";
        text += IntToStr(d->StudyWeek);
        text += ", неделя года ";
    } else {
        text += " — вне семестра, неделя года ";
    }
    text += IntToStr(d->WeekOfYear);
    return text;
}

std::string HolidayMarkText(const THolidayDay& mark, bool sunday)
{
    switch (mark.Kind) {
    case THolidayKind::Holiday: return mark.Name.empty() ? std::string("праздник") : mark.Name;
    case THolidayKind::MovedDayOff: return "перенесённый выходной";
    case THolidayKind::WorkingDay: break;
    // A shortened weekday changes nothing and gives no words; a shortened weekend day falls
    // through and reads as a working Saturday or Sunday, as WorkingDay does.
    case THolidayKind::Shortened:
        if (!mark.Weekend)
            return {};
        break;
    }
    // A working weekend day: Saturday, or (rarely) Sunday.
    return sunday ? "рабочее воскресенье" : "рабочая суббота";
}

std::string DayStatusLine(const TArrYear& model, const TBuiltYear& built, int32_t shownYear, int32_t month,
                          int32_t day, const std::vector<THolidayDay>& marks)
{
    std::string text = DayStatusText(model, built, shownYear, month, day);
    if (text.empty())
        return text;
    // DayStatusText returned text, so DayOf found the day in its own call and d is not null here.
    const TDayDesc* d = DayOf(model, month, day);
    // The continuation line replaces the whole line; it starts with the same date and dash, so the
    // mark below is inserted the same way.
    if (std::string continued =
            ContinuedDayStatusText(built.Year, month, day, d->WeekOfYear, built.First, built.Second);
        !continued.empty())
        text = std::move(continued);
    const std::optional<THolidayDay> mark = HolidayDayOf(marks, month, day);
    const std::string words = mark ? HolidayMarkText(*mark, WeekDayOf(*d) == WeekDay::Sunday) : std::string();
    if (words.empty())
        return text;
    // After "dd.mm.yyyy — ": the date part is the same in both forms.
    static const std::string kDash = " — ";
    const size_t at = text.find(kDash);
    if (at == std::string::npos)
        return text;
    // For example "23.02.2027 — " + "День защитника Отечества; " + the semester part.
    text.insert(at + kDash.size(), words + "; ");
    return text;
}

TMonthColumns ShownMonthColumns(const TArrYear& model, const TBuiltYear& built, int32_t month)
{
    if (model.size() != 12 || month < 1 || month > 12)
        return {};
    TMonthColumns columns = WeekColumns(model[static_cast<size_t>(month - 1)]);
    if (built.Year < LowestYear)
        return columns;
    // Each column's numbers are reset and taken from its first day that AcademicNumberOf numbers,
    // so January days of a running autumn semester get numbers the model lacks; a column with no
    // such day keeps 0 and 0.
    for (int32_t k = 0; k < columns.Count; ++k) {
        TWeekColumn& column = columns.Columns[k];
        column.SemWeek = 0;
        column.StudyWeek = 0;
        for (int32_t d = column.FirstDay; d <= column.LastDay; ++d) {
            const TAcademicNumber n = AcademicNumberOf(built.Year, month, d, built.First, built.Second);
            if (n.Semester != TDaySemester::None) {
                column.SemWeek = n.SemWeek;
                column.StudyWeek = n.StudyWeek;
                break;
            }
        }
    }
    return columns;
}

int32_t DayOfCellText(std::string_view text)
{
    text = DayOfNoteCell(text);  // as for the note commands
    // Only one or two digits without a leading zero: "5" and "5 #" give 5, while "05" and "123"
    // give 0.
    if (text.empty() || text.size() > 2 || text[0] == '0')
        return 0;
    int32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');  // [1, 99]
    }
    return value;
}
