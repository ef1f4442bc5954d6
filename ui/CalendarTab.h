// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CalendarTab: the tab "Календарь" of the main window, TCalendarTab.
//
// It holds the month grid StringGrid1 with its three week numberings, the
// month list and the numbering radio buttons, and the grid's popup menu with
// the note commands: open a day's note in the note window (UnitNote),
// delete it, and list the notes of the year (NotesYear); and the command
// that asks for the teaching days of the academic year.  The grid shows
// SelMonth of the year model ArrYear; SetMonth builds the year first.
//
// What crosses tabs goes through signals, which the main window routes: the
// status line of the grid's current day (DayStatusChanged) and a day chosen
// in the notes of the year (DayChosen), which needs the year edit, the
// month shown (MonthShown) and the teaching days asked for from the menu
// (TeachingDaysRequested).
//
// Holidays: a holiday's and a moved day off's number is red, a working
// Saturday's underlined, each with its words in the tooltip; the status line
// names them (DayStatusLine).
//
// The files by concern:
//   CalendarTab.cpp    creation, the month list, the radio buttons
//   CalendarGrid.cpp   the month grid and the status line of its current day
//   CalendarNotes.cpp  the note commands and the notes of the year

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "model/DayStatus.h"
#include "model/Holidays.h"
#include "ui/LessonsCalendar.h"

namespace Ui {
class TCalendarTab;
}
namespace platform {
class StringGrid;
}
class QAction;
class QMenu;
class TFormNote;
class TFormNotesYear;
struct TProgramState;

// The month (1 .. 12) that typing `typed` into the month list chooses: its
// number ("3", "03", "10"), or the first letters of its name ("ма" for
// March, "лис" for November); 0 for none.
int MonthOfTyped(const QString& typed);

class TCalendarTab : public QWidget {
    Q_OBJECT
public:
    explicit TCalendarTab(QWidget* parent = nullptr);
    ~TCalendarTab() override;

    // The program state the tab shows and changes; the main window sets it
    // right after making the tab, before the tab is used.
    void SetProgramState(TProgramState& state) { state_ = &state; }

    // The note window the open command shows; none: the command only
    // refreshes the cell.
    void SetNoteWindow(TFormNote* note) { noteWindow_ = note; }

    platform::StringGrid* Grid() const;

    // month list
    // Fills the twelve month names and selects `month`, without the handler;
    // ConnectMonthList attaches it afterwards.
    void FillMonthList(int32_t month);
    void ConnectMonthList();
    // Selects `month` in the list without running the handler.
    void SelectMonth(int32_t month);
    void CmbBoxRqMonthClick();

    // month grid
    void ClearGrid(platform::StringGrid* grid);
    void ShowMonth(platform::StringGrid* grid, int32_t month);
    void SetMonth(int32_t year, int32_t month, platform::StringGrid* grid);
    void RdButShow1Click();
    void RdButShow2Click();
    void RdButShow3Click();
    // How many times the grid's cells were cleared for a refill or a
    // refusal, since creation.
    int GridClears() const { return gridClears_; }
    // What ArrYear was last built from (SetMonth).
    const TBuiltYear& BuiltYear() const { return builtYear_; }

    // note commands
    void MakeNotePath();
    void PUMenuOpenClick();
    void PUMenuDeleteClick();
    void PUMenuNotesYearClick();
    QMenu* PopupMenuNotes() const { return popupMenuNotes_; }
    QAction* PUMenuOpen() const { return puMenuOpen_; }
    QAction* PUMenuDelete() const { return puMenuDelete_; }
    QAction* PUMenuNotesYear() const { return puMenuNotesYear_; }
    QAction* PUMenuTeachingDays() const { return puMenuTeachingDays_; }
    QAction* PUMenuSemesterLessons() const { return puMenuSemesterLessons_; }
    // "Сегодня" (Ctrl+Home) and "Перейти к дате…" (Ctrl+G): the main window
    // adds them to itself, so that their keys work from every control.
    QAction* PUMenuToday() const { return puMenuToday_; }
    QAction* PUMenuGoTo() const { return puMenuGoTo_; }
    // The day commands act on a day: on an empty cell they are disabled.
    void UpdateNoteCommands();
    // The notes of the year, made on first use.
    TFormNotesYear* FormNotesYear() const { return formNotesYear_; }

    // status line of the grid's current day
    void UpdateDayStatus();

    // Redraws the note markers of the shown month (note files changed by
    // the sync), the current cell staying where it is.
    void RefreshNoteMarks();

signals:
    void DayStatusChanged(const QString& text);
    // A day chosen in the notes of the year.
    void DayChosen(int32_t year, int32_t month, int32_t day);
    // The grid shows `month` of `year` (SelYear, SelMonth), after every
    // change of either.
    void MonthShown(int32_t year, int32_t month);
    // "Учебные дни семестра…" in the grid's menu.
    void TeachingDaysRequested();
    // "Занятия семестра…" in the grid's menu: the lessons of the semester
    // of the grid's current day (autumn when it has none).
    void SemesterLessonsRequested(TDaySemester semester);
    // A note file was deleted by the delete command.
    void NoteDeleted();
    void TodayRequested();
    void GoToDateRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TProgramState* state_ = nullptr;
    std::unique_ptr<Ui::TCalendarTab> ui;
    QMenu* popupMenuNotes_ = nullptr;
    QAction* puMenuOpen_ = nullptr;
    QAction* puMenuSep_ = nullptr;
    QAction* puMenuDelete_ = nullptr;
    QAction* puMenuSep2_ = nullptr;
    QAction* puMenuNotesYear_ = nullptr;
    QAction* puMenuTeachingDays_ = nullptr;
    QAction* puMenuSemesterLessons_ = nullptr;
    QAction* puMenuToday_ = nullptr;
    QAction* puMenuGoTo_ = nullptr;
    // What was typed into the month list, and since when.
    QString monthTyped_;
    QElapsedTimer monthTyping_;
    TFormNotesYear* formNotesYear_ = nullptr;
    TFormNote* noteWindow_ = nullptr;
    TBuiltYear builtYear_;
    // The holiday marks of the shown year (ShowMonth), for the grid and the
    // status line; empty with marking off.
    std::vector<THolidayDay> holidayDays_;
    // Warnings about holiday files already shown: each is shown once.
    QStringList holidayWarningsShown_;

    void LoadHolidayDays();
    // The timetable of the shown month's academic year, for the status
    // line; none when no timetable is set or its file cannot be read.
    std::optional<LessonsYear> lessons_;
    void LoadLessons();
    // The semester of the grid's current day.
    TDaySemester CurrentSemester() const;
    void MarkHolidayCell(platform::StringGrid* grid, int col, int row, const TDayDesc& day);

    int gridClears_ = 0;
    bool fillingGrid_ = false;  // ShowMonth moves the current cell, then builds the status once

    void ClearCells(platform::StringGrid* grid);

    bool TakeCurrentDay(int& col, int& row);
};
