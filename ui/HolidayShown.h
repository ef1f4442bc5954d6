// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// HolidayShown: the holiday marks the windows show, and whether they show.
//
// The setting "Праздники: РФ / нет" on the tab "Семестры" lives in the
// program's own preferences file in the data folder (ExeDir), read afresh
// wherever days are drawn, so every window follows the last choice.  A
// year's marks come from its production calendar in the data folder or the
// shipped one, else from the Labour Code's rules alone (LoadHolidayCalendar).

#include <QColor>
#include <QString>
#include <cstdint>
#include <vector>

#include "model/Holidays.h"

struct TProgramState;

// The colour of a holiday's and a moved day off's day number.
inline const QColor HolidayColour{0xd0, 0x00, 0x00};

// True unless the user turned the marking off (in the data folder of `state`).
bool HolidayMarkingOn(const TProgramState& state);

// The marked days of `year` in date order; empty with marking off.  A file
// that could not be used leaves its warning in *warning (may be null) and
// the year marked by the rules alone.
std::vector<THolidayDay> ShownHolidayDays(const TProgramState& state, int32_t year, QString* warning = nullptr);

// A day whose number is drawn in the holiday colour: a holiday or a moved
// day off.
bool IsRedDay(const THolidayDay& mark);
// A Saturday or Sunday made a working day.
bool IsWorkingWeekend(const THolidayDay& mark);
