#pragma once
// Main: the main window of Godnik, TForm1.
//
// The window shows one month of the year model (model/MainData) in the grid
// StringGrid1 and holds the year edit, the month list, the date caption and
// four tabs: the calendar, the analog clock (clock/AnalogClock), the two
// semesters and the outputs (printout, picture, workbook).  It keeps no data
// of its own: everything it shows comes from the program state of MainData.
//
// The class spreads over a few files by concern:
//   Main.cpp           creation, year edit, month list, timer, EditToInt
//   MainGrid.cpp       the month grid and its three week numberings
//   MainSemesters.cpp  the semester tab and its settings file
//   MainNotes.cpp      the grid's note commands (note window: UnitNote) and
//                      the notes of the year (list window: NotesYear)
//   MainStatus.cpp     the status line of the grid's current day
//   MainPrint.cpp      the year printout
//   MainImage.cpp      the picture command (image export window: ToView)
//   MainExcel.cpp      the workbook command (export/ToExcel)
//   MainIcs.cpp        the calendar file of the semester weeks, also from the
//                      command line

#include <QTimer>
#include <QWidget>
#include <memory>
#include <cstdint>

#include "DayStatus.h"
#include "MainData.h"
namespace Ui {
class TForm1;
}

class QLineEdit;
class QMenu;
class QAction;
#include <QStringList>

namespace platform {
class StringGrid;
}
class TFormNotesYear;

// Cell frames of the year printout, the item index of CmbBoxPrintStyle; any
// other value prints no frames.
enum class PrintStyle : int32_t {
    NoFrame = 0,
    Single = 1,  // a rectangle the cell's size: neighbours share one line
    Double = 2,  // a smaller rectangle per cell: two lines between neighbours
};

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The widgets of Main.ui; ui_Main.h has their types.
    std::unique_ptr<Ui::TForm1> ui;
    QTimer* Timer1 = nullptr;
    QMenu* PopupMenuNotes = nullptr;
    QAction* PUMenuOpen = nullptr;
    QAction* PUMenuSep = nullptr;
    QAction* PUMenuDelete = nullptr;
    QAction* PUMenuSep2 = nullptr;
    QAction* PUMenuNotesYear = nullptr;
    TFormNotesYear* FormNotesYear = nullptr;  // the notes of the year, made on first use
    TBuiltYear BuiltYear;                     // what ArrYear was last built from (SetMonth)

    // creation and the top of the window
    void FormCreate();
    void CmbBoxRqMonthClick();
    void EdYearChange();
    // Up/Down and the mouse wheel step the year edit by 1, PageUp/PageDown
    // by 10; the new text goes through EdYearChange as typed text does.
    void EdYearStep(int delta);
    void Timer1Timer();
    bool EditToInt(QLineEdit* edit, int32_t& value);

    // month grid
    void ClearGrid(platform::StringGrid* grid);
    void ShowMonth(platform::StringGrid* grid, int32_t month);
    void SetMonth(int32_t year, int32_t month, platform::StringGrid* grid);
    void RdButShow1Click();
    void RdButShow2Click();
    void RdButShow3Click();

    // semester settings
    // Needs no window: the command line finds the settings file with it too.
    static QString GetIniFileName();
    void ReadSemesters();
    void LoadSemesters();
    void AddSemester(std::vector<std::string>& lines, TSemester sem);
    void SpdButSaveIniClick();

    // note commands
    void MakeNotePath();
    void PUMenuOpenClick();
    void PUMenuDeleteClick();
    void AddNotesYearCommand();
    void PUMenuNotesYearClick();
    // Makes day `day` of `month` in `year` the grid's current day, on the
    // calendar tab, and opens its note as PUMenuOpenClick does.
    void ShowDayNote(int32_t year, int32_t month, int32_t day);

    // status line of the grid's current day
    void ConnectDayStatus();
    void UpdateDayStatus();

    // year printout
    void SpdButPrintYearClick();
    void PrintYear(PrintStyle style, const QString& title);

    // picture and workbook
    void SpeedButton1Click();
    void SpButExcelClick();
    // calendar file of the semester weeks
    void SpButIcsClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ConnectHandlers();
    int yearWheel_ = 0;  // wheel turn not yet taken as a step, in eighths of a degree
    QSize TabSheetSize(QWidget* page);
};

// The main window of the run (the first window created).
extern TForm1* Form1;

// The command line (ui/MainIcs.cpp).  `godnik --export-ics FILE --year YYYY`
// writes the calendar file of the semester weeks without any window;
// `godnik --help` lists the options.
class QTextStream;
// True when the arguments ask for a run without a window.
bool IsCommandLineRun(const QStringList& args);
// Runs it (a QCoreApplication exists): the exit status, messages on `err`.
int RunCommandLine(const QStringList& args, QTextStream& out, QTextStream& err);
