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
//   MainNotes.cpp      the grid's note commands (note window: UnitNote)
//   MainPrint.cpp      the year printout
//   MainImage.cpp      the picture command (image export window: ToView)
//   MainExcel.cpp      the workbook command (export/ToExcel)

#include <QTimer>
#include <QWidget>
#include <cstdint>

#include "MainData.h"
#include "ui_Main.h"

class QLineEdit;
class QMenu;
class QAction;
#include <QStringList>

namespace platform {
class StringGrid;
}

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    Ui::TForm1 ui;
    QTimer* Timer1 = nullptr;
    QMenu* PopupMenuNotes = nullptr;
    QAction* PUMenuOpen = nullptr;
    QAction* PUMenuSep = nullptr;
    QAction* PUMenuDelete = nullptr;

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
    QString GetIniFileName();
    void ReadSemesters();
    void LoadSemesters();
    void AddSemester(QStringList& lines, TSemester sem);
    void SpdButSaveIniClick();

    // note commands
    void MakeNotePath();
    void PUMenuOpenClick();
    void PUMenuDeleteClick();

    // year printout
    void SpdButPrintYearClick();
    void PrintYear(int32_t style, const QString& title);
    void PrintMonth(int32_t style, int32_t left, int32_t top, const QString& title, int32_t& right,
                    int32_t& bottom);

    // picture and workbook
    void SpeedButton1Click();
    void SpButExcelClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ConnectHandlers();
    int yearWheel_ = 0;  // wheel turn not yet taken as a step, in eighths of a degree
    QSize TabSheetSize(QWidget* page);
};

// The main window of the run (the first window created).
extern TForm1* Form1;
