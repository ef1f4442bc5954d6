// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// DaySemester: which of the two semesters numbered each day of a built year.
//
// Where both semesters of a calendar year number a day, the first semester's
// numbers stand (StandsOver: it starts after the spring semester of its
// year), so a day the first semester numbers is its day, and every other
// numbered day is the second semester's.  The status line asks this.
// Pure C++, no Qt.

#include <cstdint>
#include <vector>

#include "model/MainData.h"

// One entry per day of `model`, in the model's own shape: element [m][d-1]
// is day d of month m+1.  `first` is the first semester the model was built
// with; only its parameters are read (its running fields may hold what the
// build left behind: every build starts them at zero).
std::vector<std::vector<TDaySemester>> SemestersOfDays(const TArrYear& model, const TSemester& first);

// The semester of one day; None for a month or day outside the model.
TDaySemester SemesterOfDay(const TArrYear& model, const TSemester& first, int32_t month, int32_t day);
