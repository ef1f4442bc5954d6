// SPDX-License-Identifier: GPL-3.0-or-later
#include "HolidayMarks.h"

#include <map>
#include <vector>

#include "AcademicPlan.h"
#include "HolidayFiles.h"

namespace platform {

HolidayMarks LoadHolidayMarks(const QString& dataDir, int32_t firstYear, int32_t lastYear, bool enabled)
{
    HolidayMarks marks;
    if (!enabled) {
        marks.Classify = [](int32_t, int32_t, int32_t, std::string*) { return TDayClass::Ordinary; };
        marks.Source = QStringLiteral("не отмечаются");
        return marks;
    }
    std::map<int32_t, std::vector<THolidayDay>> years;
    QStringList parts;
    // 64-bit counter: lastYear may be INT32_MAX.
    for (int64_t y = firstYear; y <= lastYear; ++y) {
        const auto year = static_cast<int32_t>(y);
        HolidaySource source = LoadHolidayCalendar(dataDir, year);
        if (!source.Warning.isEmpty())
            marks.Warnings << source.Warning;
        // A calendar's description names its year; the rules' does not.
        parts << (source.Calendar ? source.Description
                                  : QStringLiteral("%1 — %2").arg(year).arg(source.Description));
        years[year] = HolidayDaysOfYear(year, source.Calendar ? &*source.Calendar : nullptr);
    }
    marks.Follows = WorkingDayFollows(years);
    marks.Classify = HolidayClassifier(std::move(years));
    marks.Source = parts.join(QStringLiteral("; "));
    return marks;
}

}  // namespace platform
