// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The timetable of one semester on one A4 landscape page, for the office
// door: a title with the semester and its dates, then the weekdays Monday to
// Saturday down the page, each with the pairs its rows use, and study week 1
// and study week 2 side by side; a row of both study weeks stands in both.
// A cell names the kind, the subject, the group, the room and, where the
// row has one, its semester weeks and its own time.
//
// One drawing routine (DrawTimetablePage) serves the printer, the PDF and a
// test's image; all sizes follow from the page rectangle and the device's
// resolution.

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <vector>

#include "model/Timetable.h"

class QPainter;

namespace timetable_page {

// The semesters of the timetable that have rows, autumn first.
std::vector<TDaySemester> SemestersWithLessons(const TTimetable& timetable);

// Draws the page of `semester` into `page` (device units of the painter's
// device, whose resolution sets the font sizes).  `calendar` gives the
// semester's dates for the title.
void DrawTimetablePage(QPainter& painter, const QRectF& page, const TTimetable& timetable,
                       TDaySemester semester, const TTeachingCalendar& calendar);

// The PDF of one page per semester with rows; empty when there is none.
QByteArray TimetablePdf(const TTimetable& timetable, const TTeachingCalendar& calendar);

}  // namespace timetable_page
