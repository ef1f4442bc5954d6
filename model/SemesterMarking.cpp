// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SemesterMarking.h"

void MarkSemester(TDayDesc& day, TSemester& sem)
{
    // Three steps in this order, each seeing what the earlier ones changed.
    // The start date: the count of weeks begins anew.
    if (day.Day == sem.StartDay && day.Month == sem.StartMonth) {
        sem.WeeksLeft = sem.Weeks;
        sem.Armed = 1;
        sem.Counting = 0;
    }
    // The first working day from the start date: numbering begins.
    if (sem.Armed && !day.IsWeekend) {
        sem.Armed = 0;
        sem.Counting = 1;
        sem.CurStudyWeek = sem.FirstWeek;
    }
    // Numbering: a Sunday closes the week, the Monday after opens the next
    // with the other study week; the Sunday closing the last week ends it.
    if (sem.Counting) {
        day.SemWeek = sem.Weeks + 1 - sem.WeeksLeft;
        if (day.IsSunday)
            sem.WeeksLeft -= 1;
        day.StudyWeek = sem.CurStudyWeek;
        if (day.IsSunday) {
            sem.CurStudyWeek += 1;
            if (sem.CurStudyWeek > 2)
                sem.CurStudyWeek = 1;
        }
        if (sem.WeeksLeft <= 0)
            sem.Counting = 0;
    }
}
