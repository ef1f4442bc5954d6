// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SemesterLessonsWindow: "Занятия семестра", what the timetable of an
// academic year actually holds in its autumn and its spring semester once
// the holidays have taken theirs (SemesterLessons): per subject, kind and
// group the number of lessons and academic hours, and the dates in order,
// as they go into the class register.
//
// A tab per semester holds its table, a row per subject, kind and group and
// a totals row; the list beside it gives the current row's dates and names
// every holiday that took a lesson.  "Копировать" puts the shown semester
// on the clipboard as tab-separated text (SemesterLessonsText); "Печать…"
// prints it on one page.  Esc or "Закрыть" closes the window.

#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "model/Timetable.h"
#include "ui/LessonsCalendar.h"

class QTableWidget;

namespace platform {
class Canvas;
}

namespace Ui {
class TSemesterLessonsWindow;
}

// Draws the summary into (0, 0) .. (width, height) of the canvas's device:
// a title, then a block per row with its dates and the days that took a
// lesson, the font made smaller until everything fits the one page.
void DrawSemesterLessons(platform::Canvas& canvas, int width, int height, const QString& title,
                         const TLessonSummary& summary);

class TSemesterLessonsWindow : public QWidget {
    Q_OBJECT

public:
    explicit TSemesterLessonsWindow(QWidget* parent = nullptr);
    ~TSemesterLessonsWindow() override;

    // Fills the tables from the year's timetable (none when it could not be
    // read, its error shown in its place) and shows the window, on the tab
    // of `shown`.
    void ShowYear(const LessonsYear& year, TDaySemester shown);
    // Fills the tables without showing the window.
    void SetYear(const TTimetable& timetable, const TTeachingCalendar& calendar, const QString& source);

    // The summary of the semester whose tab is shown.
    const TLessonSummary& Shown() const;
    QString CopyText() const;
    void CopyClick();
    void PrintClick();
    void SetShownSemester(TDaySemester semester);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FillTable(QTableWidget* table, const TLessonSummary& summary);
    void ShowDetail();
    QTableWidget* ShownTable() const;

    std::unique_ptr<Ui::TSemesterLessonsWindow> ui;
    TLessonSummary summaries_[2];  // autumn, spring
    int32_t startYear_ = 0;
};
