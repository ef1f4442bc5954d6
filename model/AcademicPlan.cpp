// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/AcademicPlan.h"

#include <algorithm>
#include <memory>

#include "model/AcademicYear.h"
#include "model/MainData.h"

int32_t AcademicYearOfShown(int32_t year, int32_t month)
{
    const int32_t start = month >= 9 && month <= 12 ? year : (year > INT32_MIN ? year - 1 : year);
    return std::clamp(start, LowestAcademicYear, HighestAcademicYear);
}

TDayClassifier HolidayClassifier(std::map<int32_t, std::vector<THolidayDay>> years)
{
    // Shared, so that copies of the classifier do not copy the marks.
    auto marks = std::make_shared<const std::map<int32_t, std::vector<THolidayDay>>>(std::move(years));
    return [marks](int32_t year, int32_t month, int32_t day, std::string* name) {
        const auto it = marks->find(year);
        if (it == marks->end())
            return TDayClass::Ordinary;
        const std::optional<THolidayDay> mark = HolidayDayOf(it->second, month, day);
        if (!mark)
            return TDayClass::Ordinary;
        switch (mark->Kind) {
        case THolidayKind::Holiday:
            if (name)
                *name = mark->Name;
            return TDayClass::Holiday;
        case THolidayKind::MovedDayOff:
            if (name)
                *name = "перенесённый выходной";
            return TDayClass::DayOff;
        case THolidayKind::WorkingDay:
            return TDayClass::WorkingWeekend;
        case THolidayKind::Shortened:
            return mark->Weekend ? TDayClass::WorkingWeekend : TDayClass::Ordinary;
        }
        return TDayClass::Ordinary;
    };
}

std::string NotesLeftText(int32_t count)
{
    return "и ещё " + CountText(count, "заметка", "заметки", "заметок");
}
