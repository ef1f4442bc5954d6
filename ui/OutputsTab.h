// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// OutputsTab: the tab "Печать ( Экспорт )" of the main window, TOutputsTab:
// the choice of the outputs' contents (with or without the semester rows,
// WithSemInfo) and the four outputs of the year: the printout, the picture
// (image export window: ToView), the workbook (export/ToExcel) and the
// calendar file of the semester weeks (export/IcsFile); and the academic
// year of the shown month: its wall planner on one page (WallPlanner), the
// commands that ask for its teaching days (TeachingDaysRequested), its
// timetable (TimetableRequested) and its semesters' lessons
// (SemesterLessonsRequested).
// Its widgets are made on the tab's first showing, when the main window asks
// for them at once, or when a command needs the contents choice.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "ui/FormContent.h"
#include "platform/Result.h"

namespace Ui {
class TOutputsTab;
}
class TToViewForm1;
struct TProgramState;

// Cell frames of the year printout, the item index of CmbBoxPrintStyle; any
// other value prints no frames.
enum class PrintStyle : int32_t {
    NoFrame = 0,
    Single = 1,  // a rectangle the cell's size: neighbours share one line
    Double = 2,  // a smaller rectangle per cell: two lines between neighbours
};

class TOutputsTab : public TFormWithContent {
    Q_OBJECT
public:
    explicit TOutputsTab(QWidget* parent = nullptr);
    ~TOutputsTab() override;

    // The program state the tab shows and changes; the main window sets it
    // right after making the tab, before the tab is used.  The planner row
    // starts at the state's shown month.
    void SetProgramState(TProgramState& state);

    // The image export window the picture command shows; none: the command
    // only takes the contents choice.
    void SetImageWindow(TToViewForm1* window) { imageWindow_ = window; }
    // The year edit's text as it stands: the printout's title.
    void SetYearText(std::function<QString()> yearText) { yearText_ = std::move(yearText); }

    void SpdButPrintYearClick();
    // Prints the year page; a printer that cannot start the document gives
    // the failure's text back.
    platform::Result<> PrintYear(PrintStyle style, const QString& title);
    void SpeedButton1Click();
    void SpButExcelClick();
    void SpButIcsClick();
    // The menu item "Праздники" of the calendar button: the year's holidays,
    // moved days off and working weekend days as a calendar file.
    void IcsHolidaysClick();
    // The menu item "Занятия": every lesson of the semesters the file of
    // SelYear covers, from the timetables of their academic years.
    void IcsLessonsClick();

    // The grid shows `month` of `year`: the planner row names the academic
    // year they belong to.
    void SetShownMonth(int32_t year, int32_t month);
    // The start year of the academic year the planner row prints.
    int32_t PlannerYear() const { return plannerYear_; }
    void SpButPlannerClick();

signals:
    // "Учебные дни семестра": the main window shows the teaching days of
    // the academic year.
    void TeachingDaysRequested();
    // "Расписание": the main window shows the timetable editor.
    void TimetableRequested();
    // "Занятия семестра": the main window shows the semester's lessons.
    void SemesterLessonsRequested();

protected:
    void BuildContent() override;

private:
    TProgramState* state_ = nullptr;
    std::unique_ptr<Ui::TOutputsTab> ui;
    TToViewForm1* imageWindow_ = nullptr;
    std::function<QString()> yearText_;
    int32_t plannerYear_ = 0;

    // WithSemInfo from the contents choice, as every output takes it first.
    void TakeContentsChoice();
    // The planner row's caption names plannerYear_.
    void ShowPlannerRow();
};
