// SPDX-License-Identifier: GPL-3.0-or-later
// The output tab: the contents choice and the four outputs of the year.
//
// The year printout puts the whole year on one printer page, the title on
// top, the twelve month pages in four rows of three, and a legend for the
// semester rows (YearDrawing); with holiday marking on, the year's holidays
// in bold and a line of legend for them.  All its coordinates are device
// units of the printer page.
#include "ui/OutputsTab.h"

#include "ui_OutputsTab.h"

#include <QDateTime>
#include <QMenu>
#include <QTimeZone>
#include <optional>

#include "export/IcsFile.h"
#include "export/LessonsIcs.h"
#include "export/ToExcel.h"
#include "export/WallPlanner.h"
#include "model/AcademicPlan.h"
#include "model/MainData.h"
#include "model/YearLayout.h"
#include "platform/Dialogs.h"
#include "platform/Environment.h"
#include "platform/Files.h"
#include "platform/HolidayFiles.h"
#include "platform/Icons.h"
#include "platform/Labels.h"
#include "platform/Preferences.h"
#include "platform/Printer.h"
#include "ui/HolidayShown.h"
#include "ui/LessonsCalendar.h"
#include "ui/ToView.h"
#include "ui/YearDrawing.h"

namespace {

// The page, in printer units (about 1/1200 inch at the printer's resolution).
constexpr int kMargin = 400;        // left edge of the blocks, top of the title
constexpr int kBlockGap = 100;      // between neighbouring blocks, above the legend
constexpr int kRowPadding = 20;     // a row is the height of "1" and this much more
// The first row of a block starts one row height and this much below the
// block's top: the title line, then a gap.
constexpr int kTitleGap = 20;
constexpr int kLegendLineGap = 40;  // between the two legend lines
// The double frame's rectangle leaves this much of each cell free at its
// right and bottom, so two parallel lines run between neighbours.
constexpr int kDoubleFrameGap = 16;
constexpr int kPenWidth = 8;        // a thin but visible line at printer resolution
constexpr int kRowButtonGap = 4;    // between the planner's two buttons, in pixels

YearGeometry PrintGeometry(PrintStyle style, int pageWidth)
{
    YearGeometry g;
    g.Width = pageWidth;
    g.Margin = kMargin;
    g.Gap = kBlockGap;
    g.CellExtraWidth = 0;
    g.RowExtraHeight = kRowPadding;
    g.TitleGap = kRowPadding + kTitleGap;
    g.LegendLineGap = kLegendLineGap;
    g.Framed = style == PrintStyle::Single || style == PrintStyle::Double;
    g.FrameGrowth = style == PrintStyle::Double ? -kDoubleFrameGap : 0;
    g.FontName = QStringLiteral("MS Sans Serif");
    return g;
}

const char* const kIcsFilter = "Календарь iCalendar (*.ics)|*.ics";
const char* const kIcsWriteFailed = "Ошибка записи календаря в файл:\r\n";
const char* const kIcsUnconfirmed = "Календарь записан, но диск не подтвердил запись:\r\n";
const char* const kIcsYearTooLarge = "Календарь *.ics можно записать только для годов с 1582 по 2999.";

// The name chosen in the dialog, ending in ".ics" in any case: an ending in
// other letters is written in lower case, any other name gets it added.
QString IcsTargetName(const QString& fileName)
{
    QString name = fileName;
    if (name.endsWith(QStringLiteral(".ics"), Qt::CaseInsensitive))
        name.chop(4);
    return name + QStringLiteral(".ics");
}

// The Russian noun form for a count: `one` for 1, 21, 31 ...; `few` for
// 2-4, 22-24 ...; `many` for the rest, 11-14 among them.
const char* PluralForm(int32_t n, const char* one, const char* few, const char* many)
{
    const int32_t tens = n % 100, units = n % 10;
    if (units == 1 && tens != 11)
        return one;
    if (units >= 2 && units <= 4 && (tens < 12 || tens > 14))
        return few;
    return many;
}

// Asks where to write a calendar file of `year` (SelYear), with a default
// name, and gives the name ending in ".ics"; nothing when the year has no
// file or the user cancelled.
std::optional<QString> AskIcsTarget(QWidget* parent, int32_t year, const QString& defaultName)
{
    // The model is that of SelYear only when the builder took the year; the
    // file's dates have four-digit years.
    if (year < LowestYear) {
        platform::ShowMessageBox(QString::fromUtf8(YearTooSmallMessage), platform::MessageKind::Information,
                                 platform::MessageButtons::Ok);
        return std::nullopt;
    }
    if (year > HighestCalendarFileYear) {
        platform::ShowMessageBox(QString::fromUtf8(kIcsYearTooLarge), platform::MessageKind::Information,
                                 platform::MessageButtons::Ok);
        return std::nullopt;
    }
    const std::optional<QString> name =
        platform::Dialogs().SaveFileName(parent, QString::fromUtf8(kIcsFilter), defaultName);
    if (!name)
        return std::nullopt;
    return IcsTargetName(*name);
}

// The outcome of writing `target` (a calendar file, or the workbook): how
// many were written, or the failure with the system's reason on the second
// line.
const char* const kNoXlsxApplication =
    "Книга записана: %1\r\nНи одно приложение не назначено для открытия файлов .xlsx, поэтому она не открыта.";

void ReportIcsWrite(const QString& target, int32_t written, const QString& reason, const char* one,
                    const char* few, const char* many)
{
    if (written < 0) {
        platform::ShowMessageBox(QString::fromUtf8(kIcsWriteFailed) + target + QStringLiteral("\r\n") + reason,
                                 platform::MessageKind::Error, platform::MessageButtons::Ok);
        return;
    }
    platform::ShowMessageBox(QString::fromUtf8(PluralForm(written, one, few, many)).arg(written) +
                                 QStringLiteral(": ") + target,
                             platform::MessageKind::Information, platform::MessageButtons::Ok);
}

}  // namespace

TOutputsTab::TOutputsTab(QWidget* parent) : TFormWithContent(parent) {}

void TOutputsTab::SetProgramState(TProgramState& state)
{
    state_ = &state;
    SetShownMonth(state_->SelYear, state_->SelMonth);
}

void TOutputsTab::BuildContent()
{
    ui = std::make_unique<Ui::TOutputsTab>();
    ui->setupUi(this);
    platform::AutoSizeLabels(this, {});  // labels show their whole text in the font in use
    // Settings a form file cannot hold: the list's first item, the icons.
    ui->CmbBoxPrintStyle->SetItemIndex(0);
    ui->SpdButPrintYear->setIcon(platform::ButtonIcon("print"));
    ui->SpeedButton1->setIcon(platform::ButtonIcon("picture"));
    ui->SpButExcel->setIcon(platform::ButtonIcon("spreadsheet"));
    ui->SpButIcs->setIcon(platform::ButtonIcon("calendar"));
    connect(ui->SpdButPrintYear, &QToolButton::clicked, this, &TOutputsTab::SpdButPrintYearClick);
    connect(ui->SpeedButton1, &QToolButton::clicked, this, &TOutputsTab::SpeedButton1Click);
    connect(ui->SpButExcel, &QToolButton::clicked, this, &TOutputsTab::SpButExcelClick);
    connect(ui->SpButIcs, &QToolButton::clicked, this, &TOutputsTab::SpButIcsClick);
    // The button writes the semester weeks; its menu offers the year's
    // holidays as a calendar of their own.
    auto* icsMenu = new QMenu(ui->SpButIcs);
    QAction* weeks = icsMenu->addAction(QStringLiteral("Недели семестров"));
    weeks->setObjectName(QStringLiteral("ActIcsWeeks"));
    QAction* holidays = icsMenu->addAction(QStringLiteral("Праздники"));
    holidays->setObjectName(QStringLiteral("ActIcsHolidays"));
    connect(weeks, &QAction::triggered, this, &TOutputsTab::SpButIcsClick);
    connect(holidays, &QAction::triggered, this, &TOutputsTab::IcsHolidaysClick);
    QAction* lessons = icsMenu->addAction(QStringLiteral("Занятия"));
    lessons->setObjectName(QStringLiteral("ActIcsLessons"));
    connect(lessons, &QAction::triggered, this, &TOutputsTab::IcsLessonsClick);
    ui->SpButIcs->setMenu(icsMenu);
    ui->SpButIcs->setPopupMode(QToolButton::MenuButtonPopup);
    ui->SpButPlanner->setIcon(platform::ButtonIcon("print"));
    connect(ui->SpButPlanner, &QToolButton::clicked, this, &TOutputsTab::SpButPlannerClick);
    ui->SpButTeachingDays->setIcon(platform::ButtonIcon("days"));
    connect(ui->SpButTeachingDays, &QToolButton::clicked, this, &TOutputsTab::TeachingDaysRequested);
    ui->SpButTimetable->setIcon(platform::ButtonIcon("calendar"));
    connect(ui->SpButTimetable, &QToolButton::clicked, this, &TOutputsTab::TimetableRequested);
    ui->SpButSemesterLessons->setIcon(platform::ButtonIcon("note"));
    connect(ui->SpButSemesterLessons, &QToolButton::clicked, this, &TOutputsTab::SemesterLessonsRequested);
    ShowPlannerRow();
}

TOutputsTab::~TOutputsTab() = default;

void TOutputsTab::TakeContentsChoice()
{
    EnsureContent();  // the choice is the radio buttons'
    state_->WithSemInfo = 0;
    if (ui->RdButPrint2->isChecked())
        state_->WithSemInfo = 1;
}

// ---------------------------------------------------------------- printout

void TOutputsTab::SpdButPrintYearClick()
{
    TakeContentsChoice();
    if (!platform::Dialogs().Print(platform::DefaultPrinter().QtPrinter(), window()))
        return;
    // Any other item index, -1 for a typed text included, prints no frames.
    const auto style = static_cast<PrintStyle>(ui->CmbBoxPrintStyle->ItemIndex());
    const QString title = (yearText_ ? yearText_() : QString()) + QString::fromUtf8(YearTitleSuffix);
    if (const platform::Result<> printed = PrintYear(style, title); !printed)
        platform::ShowFailure(printed.Text());
}

platform::Result<> TOutputsTab::PrintYear(PrintStyle style, const QString& title)
{
    platform::Printer& printer = platform::DefaultPrinter();
    platform::Canvas& canvas = printer.Canvas();
    // The printer's canvas draws in one colour: outlines only, no text boxes.
    canvas.SetPenWidth(kPenWidth);
    canvas.SetBrushStyle(platform::BrushStyle::Clear);

    if (platform::Result<> started = printer.BeginDoc(); !started)
        return started;
    PrintLook look;
    look.Holidays = ShownHolidayDays(*state_, state_->SelYear);  // none with marking off: the page as before holidays
    DrawYearLayout(canvas, *state_, title, PrintGeometry(style, printer.PageWidth()), look);
    return printer.EndDoc();
}

// ---------------------------------------------------------------- picture and workbook

void TOutputsTab::SpeedButton1Click()
{
    TakeContentsChoice();
    if (imageWindow_) {
        imageWindow_->SetHolidayMarks(ShownHolidayDays(*state_, state_->SelYear));
        platform::Dialogs().ShowModal(imageWindow_);  // the modal result is not used
    }
}

void TOutputsTab::SpButExcelClick()
{
    TakeContentsChoice();
    // Its failures are reported by the export itself.
    const std::optional<TWorkbookWritten> written = ExportToExcel(*state_);
    if (!written)
        return;
    if (written->NoApplication) {
        platform::ShowMessageBox(QString::fromUtf8(kNoXlsxApplication).arg(written->File),
                                 platform::MessageKind::Information, platform::MessageButtons::Ok);
        return;
    }
    ReportIcsWrite(written->File, written->Weeks, QString(), "Записана %1 неделя", "Записаны %1 недели",
                   "Записано %1 недель");
}

// ---------------------------------------------------------------- calendar file

void TOutputsTab::SpButIcsClick()
{
    const std::optional<QString> target =
        AskIcsTarget(window(), state_->SelYear, QStringLiteral("Семестры %1.ics").arg(state_->SelYear));
    if (!target)
        return;
    QString reason;
    const int32_t written =
        ics::WriteSemesterWeeksCalendar(*target, state_->SelYear, state_->Sem1, state_->Sem2, &reason);
    ReportIcsWrite(*target, written, reason, "Записана %1 неделя", "Записаны %1 недели", "Записано %1 недель");
}

void TOutputsTab::IcsHolidaysClick()
{
    const std::optional<QString> target =
        AskIcsTarget(window(), state_->SelYear, QStringLiteral("Праздники %1.ics").arg(state_->SelYear));
    if (!target)
        return;
    // The holidays as the grid marks them: the data folder's file for the
    // year, else the shipped one, else the rules alone.
    const platform::HolidaySource source =
        platform::LoadHolidayCalendar(QString::fromStdString(state_->ExeDir), state_->SelYear);
    if (!source.Warning.isEmpty())
        platform::ShowMessageBox(source.Warning, platform::MessageKind::Warning, platform::MessageButtons::Ok);
    QString reason;
    const int32_t written = ics::WriteHolidaysCalendar(*target, state_->SelYear,
                                                       source.Calendar ? &*source.Calendar : nullptr, &reason);
    ReportIcsWrite(*target, written, reason, "Записан %1 день", "Записаны %1 дня", "Записано %1 дней");
}

void TOutputsTab::IcsLessonsClick()
{
    const std::optional<QString> target =
        AskIcsTarget(window(), state_->SelYear, QStringLiteral("Занятия %1.ics").arg(state_->SelYear));
    if (!target)
        return;
    const QString dataDir = QString::fromStdString(state_->ExeDir);
    std::vector<ics::LessonsSource> sources;
    for (const int32_t startYear : ics::LessonsAcademicYears(state_->SelYear)) {
        if (startYear < LowestAcademicYear || startYear > HighestAcademicYear)
            continue;
        LessonsYear year = LoadLessonsYear(startYear, state_->Sem1, state_->Sem2, dataDir, HolidayMarkingOn(*state_));
        // A timetable that cannot be read writes nothing: a calendar without
        // its lessons would cancel them in the user's calendar.
        if (!year.Timetable) {
            platform::ShowMessageBox(QString::fromUtf8(kIcsWriteFailed) + *target + QStringLiteral("\r\n") +
                                         year.TimetableError,
                                     platform::MessageKind::Error, platform::MessageButtons::Ok);
            return;
        }
        sources.push_back({std::move(*year.Timetable), std::move(year.Calendar)});
    }
    int32_t lessons = 0;
    const QByteArray bytes = ics::LessonsCalendar(state_->SelYear, sources, QTimeZone::systemTimeZone(),
                                                  platform::Now().toUTC(), &lessons);
    const platform::Result<platform::Written> written = platform::WriteWholeFile(*target, bytes);
    ReportIcsWrite(*target, written ? lessons : -1, written.Error().Reason, "Записано %1 занятие",
                   "Записаны %1 занятия", "Записано %1 занятий");
}

// ---------------------------------------------------------------- academic year

void TOutputsTab::SetShownMonth(int32_t year, int32_t month)
{
    plannerYear_ = AcademicYearOfShown(year, month);
    if (HasContent())
        ShowPlannerRow();
}

void TOutputsTab::ShowPlannerRow()
{
    ui->SpButPlanner->setText(PlannerCommandText(plannerYear_));
    // The caption's width follows the font; the teaching-days button, an
    // icon with its name as tooltip (the row has no room for its text),
    // stays beside it.
    ui->SpButPlanner->resize(ui->SpButPlanner->sizeHint().width(), ui->SpButPlanner->height());
    const QRect planner = ui->SpButPlanner->geometry();
    ui->SpButTeachingDays->move(planner.right() + 1 + kRowButtonGap, planner.y());
    ui->SpButTimetable->move(ui->SpButTeachingDays->geometry().right() + 1 + kRowButtonGap, planner.y());
    ui->SpButSemesterLessons->move(ui->SpButTimetable->geometry().right() + 1 + kRowButtonGap, planner.y());
}

void TOutputsTab::SpButPlannerClick()
{
    const QString dataDir = QString::fromStdString(state_->ExeDir);
    const bool marking = platform::HolidayMarkingOn(dataDir);
    QStringList warnings;
    const WallPlannerContent content =
        LoadWallPlanner(plannerYear_, dataDir, state_->Sem1, state_->Sem2, marking, &warnings);
    const platform::Result<bool> printed = PrintAcademicYear(window(), content);
    if (!printed) {
        platform::ShowMessageBox(printed.Text(), platform::MessageKind::Error, platform::MessageButtons::Ok);
        return;
    }
    if (!printed.Value())
        return;  // the print dialog was cancelled
    // Holiday files that could not be used: the page went without their marks.
    if (!warnings.isEmpty())
        platform::ShowMessageBox(warnings.join(QStringLiteral("\r\n")), platform::MessageKind::Warning,
                                 platform::MessageButtons::Ok);
}
