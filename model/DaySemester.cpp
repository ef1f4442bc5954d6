// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/DaySemester.h"

// The replay below names the first semester's days by the first semester
// alone: that holds while it stands over the spring semester of its year.
static_assert(StandsOver(TDaySemester::First, 0, TDaySemester::Second, 0));

std::vector<std::vector<TDaySemester>> SemestersOfDays(const TArrYear& model, const TSemester& first)
{
    // Replay the first semester alone over the whole year.  The marking of a
    // semester reads only the day's date, weekend and Sunday flags and its
    // own record, so this retraces exactly the days it wrote in the build,
    // whatever the second semester did on them.
    TSemester sem = first;
    sem.Armed = 0;
    sem.Counting = 0;
    sem.WeeksLeft = 0;
    sem.CurStudyWeek = 0;

    std::vector<std::vector<TDaySemester>> semesters;
    semesters.reserve(model.size());
    for (const TArrMonth& days : model) {
        std::vector<TDaySemester>& month = semesters.emplace_back();
        month.reserve(days.size());
        for (const TDayDesc& d : days) {
            TDayDesc probe = d;
            probe.SemWeek = 0;
            probe.StudyWeek = 0;
            MarkSemester(probe, sem);
            // A counted day always gets a week of 1 or more.
            if (probe.SemWeek > 0)
                month.push_back(TDaySemester::First);
            else
                month.push_back(d.SemWeek > 0 ? TDaySemester::Second : TDaySemester::None);
        }
    }
    return semesters;
}

TDaySemester SemesterOfDay(const TArrYear& model, const TSemester& first, int32_t month, int32_t day)
{
    if (model.size() != 12 || month < 1 || month > 12 || day < 1)
        return TDaySemester::None;
    const auto m = static_cast<size_t>(month - 1);
    if (static_cast<size_t>(day) > model[m].size())
        return TDaySemester::None;
    return SemestersOfDays(model, first)[m][static_cast<size_t>(day - 1)];
}
