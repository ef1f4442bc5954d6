// SPDX-License-Identifier: GPL-3.0-or-later
// The holiday marks the windows show: the setting and the year's marks.
#include "HolidayShown.h"

#include "HolidayFiles.h"
#include "MainData.h"
#include "Preferences.h"

bool HolidayMarkingOn()
{
    return platform::ReadBoolPreference(QString::fromStdString(ExeDir), platform::prefs::HolidayMarking, true);
}

std::vector<THolidayDay> ShownHolidayDays(int32_t year, QString* warning)
{
    if (!HolidayMarkingOn() || year < kFirstRulesYear)
        return {};
    const platform::HolidaySource source = platform::LoadHolidayCalendar(QString::fromStdString(ExeDir), year);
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
