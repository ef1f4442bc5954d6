// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Main: the main window of Godnik, TForm1.
//
// The window shows one month of the year model (model/MainData) and holds
// the year edit, the leap-year label, the date caption, the status line of
// the grid's current day and four tabs, each a widget class of its own with
// its own form and handlers:
//   CalendarTab   the month grid, the month list, the week numberings and
//                 the note commands (note window: UnitNote; the notes of
//                 the year: NotesYear)
//   ClockTab      the analog clock (clock/AnalogClock)
//   SemestersTab  the two semesters and their settings file
//   OutputsTab    the printout, the picture (image export window: ToView),
//                 the workbook (export/ToExcel) and the calendar file
//   SyncTab       the note sync's account and indicator; a sync runs at
//                 start-up and after a note is saved or deleted
// TForm1 fills in the program state at creation (FormCreate; the program's
// start makes the object and hands it to the window, which hands it to its
// tabs), handles the year edit and the timer, and routes what crosses tabs:
// a year change rebuilds the calendar tab's grid from the semester tab's
// controls, a save of the semesters renumbers the grid, a settings file that
// cannot be loaded shows the semester tab, the grid's current day fills the
// status line.  It keeps no data of its own: everything it shows comes from
// the program state (model/ProgramState).  The image export window and the
// note window are made by the program's start (app/main.cpp) and handed to
// the window with SetOtherWindows.
//
// The calendar tab is the one the window opens on; the other tabs make
// their widgets at once or on their first showing, as the window is asked
// at creation (the program's start asks for the first showing).
//
// Main.cpp holds the whole class; the tabs live in their own files.

#include <QSize>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>

namespace Ui {
class TForm1;
}

#include "ui/CalendarTab.h"
#include "ui/ClockTab.h"
#include "ui/FormContent.h"
#include "ui/OutputsTab.h"
#include "ui/SemestersTab.h"
#include "ui/SyncTab.h"

class QDateTime;
class TFormNote;
class TSemesterLessonsWindow;
class TTeachingDaysWindow;
class TTimetableWindow;
class TToViewForm1;
struct TProgramState;

// Milliseconds from `now` to the first moment of the next local day, in
// [1, 26 h]: the wait of the date caption's timer.
int MsecsToNextMidnight(const QDateTime& now);

struct TDayMonthYear {
    int32_t Day = 0;
    int32_t Month = 0;
    int32_t Year = 0;
};
// The day of a text typed as "10.03.2027" (leading zeros optional); nothing
// for a text that is no such day, or a day before 1582.
std::optional<TDayMonthYear> ParseDayText(const QString& text);

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // `state`: the program state the window and its tabs show and change,
    // which outlives the window.  `hiddenTabs`: when the tabs other than the
    // calendar make their widgets.
    explicit TForm1(TProgramState& state, QWidget* parent = nullptr, FormContent hiddenTabs = FormContent::Now);
    ~TForm1() override;

    // The windows the picture and the note commands show.
    void SetOtherWindows(TToViewForm1* imageWindow, TFormNote* noteWindow);

    // The tabs.
    TCalendarTab& Calendar() const;
    TClockTab& Clock() const;
    TSemestersTab& Semesters() const;
    TOutputsTab& Outputs() const;
    TSyncTab& Sync() const;

    // The date caption's timer: single-shot, first half a second after
    // creation, then at the next local midnight (and again at once when the
    // system's clock jumps).
    QTimer* Timer1 = nullptr;
    // The clock's 500 ms tick, running only while the clock tab is shown.
    QTimer* ClockTimer = nullptr;

    // creation and the top of the window
    void FormCreate();
    // A change of the year edit's text: a year from 1582 on is shown at
    // once; any other text marks the edit and waits for the commit.
    void EdYearChange();
    // Enter in the year edit, or the focus leaving it: a text that is no
    // year shown says why in a message box, once for each text.
    void EdYearCommit();
    // Up/Down and the mouse wheel step the year edit by 1, PageUp/PageDown
    // by 10; the new text goes through EdYearChange as typed text does.
    void EdYearStep(int delta);
    void Timer1Timer();
    void ClockTimerTimer();

    // Makes day `day` of `month` in `year` the grid's current day, on the
    // calendar tab; false when that day cannot be shown.
    bool ShowDay(int32_t year, int32_t month, int32_t day);
    // ShowDay, then opens the day's note as PUMenuOpenClick does.
    void ShowDayNote(int32_t year, int32_t month, int32_t day);
    // "Сегодня" (Ctrl+Home): today's month, today's cell, the grid focused.
    void ShowToday();
    // "Перейти к дате…" (Ctrl+G): asks for a date typed as 10.03.2027 and
    // shows it as ShowToday shows today, so that Enter opens its note.
    void GoToDate();

    // "Учебные дни семестра" (the output tab's button, the grid's menu): the
    // teaching-days window, made on first use, shows the academic year of
    // the shown month.
    void ShowTeachingDays();
    // "Расписание" (the output tab): the timetable editor, made on first
    // use, shows the academic year of the shown month.
    void ShowTimetable();
    // "Занятия семестра" (the output tab, the grid's menu) of the academic
    // year of the shown month, on the tab of `semester`.
    void ShowSemesterLessons(TDaySemester semester);
    // The timetable editor, once made.
    TTimetableWindow* TimetableWindow() const { return timetable_; }
    TSemesterLessonsWindow* SemesterLessonsWindow() const { return semesterLessons_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Changed semester values ask to be saved, dropped or kept first.
    void closeEvent(QCloseEvent* event) override;

private:
    TProgramState& state_;
    std::unique_ptr<Ui::TForm1> ui;
    int yearWheel_ = 0;  // wheel turn not yet taken as a step, in eighths of a degree
    TTeachingDaysWindow* teachingDays_ = nullptr;  // a child window, closed with this one
    TTimetableWindow* timetable_ = nullptr;
    TSemesterLessonsWindow* semesterLessons_ = nullptr;
    int dayStatusHeight_ = 0;  // the status line's height in the form file

    // The status line of the grid's day; lines of lessons under it make it,
    // and the window, taller while they are shown.
    void ShowDayStatus(const QString& text);
    QWidget* shownPage_ = nullptr;  // the tab page shown before a change of tabs
    std::optional<QString> reportedYearText_;  // the year text whose refusal was said

    // The window's size and position from the last run, and for the next.
    void RestoreWindowPlace();
    void SaveWindowPlace();
    // Why the year edit's text is no year that can be shown; empty when it is one.
    QString YearProblem() const;

    void ConnectHandlers();
    // Ctrl+Tab from the holiday list, once the semester tab has its widgets.
    void WatchHolidayList();
    QSize TabSheetSize(QWidget* page);
};
