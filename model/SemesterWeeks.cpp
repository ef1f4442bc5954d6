#include "SemesterWeeks.h"

#include <map>
#include <utility>

std::vector<TWeekRun> SemesterWeekRuns(const TArrYear& year, const TSemester& sem1)
{
    // Replaying the first semester alone tells which days it numbered; the
    // builder marks it last, so on those days its numbers are the ones shown.
    TSemester first = sem1;
    first.Armed = 0;
    first.Counting = 0;
    first.WeeksLeft = 0;
    first.CurStudyWeek = 0;

    std::vector<TWeekRun> runs;
    std::map<std::pair<int32_t, int32_t>, int32_t> parts;  // (semester, week) -> stretches so far
    bool open = false;
    for (const TArrMonth& month : year) {
        for (const TDayDesc& day : month) {
            TDayDesc probe = day;
            probe.SemWeek = 0;
            probe.StudyWeek = 0;
            MarkSemester(probe, first);
            if (day.SemWeek == 0) {
                open = false;
                continue;
            }
            const int32_t semester = probe.SemWeek != 0 ? 1 : 2;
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
