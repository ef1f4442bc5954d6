// SPDX-License-Identifier: GPL-3.0-or-later
// The holiday marks the windows show: the setting and the year's marks.
#include "ui/HolidayShown.h"

#include "platform/HolidayFiles.h"
#include "model/MainData.h"
#include "platform/Preferences.h"

bool HolidayMarkingOn(const TProgramState& state)
{
    return platform::HolidayMarkingOn(QString::fromStdString(state.ExeDir));
}

std::vector<THolidayDay> ShownHolidayDays(const TProgramState& state, int32_t year, QString* warning)
{
    if (!HolidayMarkingOn(state) || year < kFirstRulesYear)
        return {};
    const platform::HolidaySource source = platform::LoadHolidayCalendar(QString::fromStdString(state.ExeDir), year);
    if (warning)
        *warning = source.Warning;
    return HolidayDaysOfYear(year, source.Calendar ? &*source.Calendar : nullptr);
}

bool IsRedDay(const THolidayDay& mark)
{
    return mark.Kind == THolidayKind::Holiday || mark.Kind == THolidayKind::MovedDayOff;
}

bool IsWorkingWeekend(const THolidayDay& mark)
{
    return mark.Kind == THolidayKind::WorkingDay || (mark.Kind == THolidayKind::Shortened && mark.Weekend);
}
