// SPDX-License-Identifier: GPL-3.0-or-later
#include "SemesterWeeks.h"

#include <map>
#include <utility>

#include "DaySemester.h"

std::vector<TWeekRun> SemesterWeekRuns(const TArrYear& year, const TSemester& sem1)
{
    const std::vector<std::vector<TDaySemester>> semesters = SemestersOfDays(year, sem1);

    std::vector<TWeekRun> runs;
    std::map<std::pair<int32_t, int32_t>, int32_t> parts;  // (semester, week) -> stretches so far
    bool open = false;
    for (size_t m = 0; m < year.size(); ++m) {
        for (size_t d = 0; d < year[m].size(); ++d) {
            const TDayDesc& day = year[m][d];
            if (day.SemWeek == 0) {
                open = false;
                continue;
            }
            const int32_t semester = semesters[m][d] == TDaySemester::First ? 1 : 2;
            const bool monday = day.WeekDay == 2;
            if (open && !monday) {
                TWeekRun& run = runs.back();
                if (run.Semester == semester && run.SemWeek == day.SemWeek &&
                    run.StudyWeek == day.StudyWeek) {
                    run.LastMonth = day.Month;
                    run.LastDay = day.Day;
                    continue;
                }
            }
            const int32_t part = ++parts[{semester, day.SemWeek}];
            runs.push_back({semester, day.SemWeek, day.StudyWeek, part, day.Month, day.Day, day.Month,
                            day.Day});
            open = true;
        }
    }
    return runs;
}

std::string SemesterWeekSummary(const TWeekRun& run)
{
    return "Неделя семестра " + IntToStr(run.SemWeek) + ", учебная неделя " + IntToStr(run.StudyWeek);
}

std::string SemesterWeekUid(int32_t year, const TWeekRun& run)
{
    std::string uid = "semester-week-" + IntToStr(year) + '-' + IntToStr(run.Semester) + '-' +
                      IntToStr(run.SemWeek);
    if (run.Part > 1)
        uid += '-' + IntToStr(run.Part);
    return uid + "@godnik";
}
