#include "Main.h"

#include "ui_Main.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QWheelEvent>
#include <algorithm>
#include <limits>

#include "AnalogClock.h"
#include "Dialogs.h"
#include "Environment.h"
#include "Icons.h"
#include "Labels.h"
#include "MainData.h"

TForm1* Form1 = nullptr;

namespace {
const QColor kPink(240, 127, 127);
const char* const kNotANumber = "НЕ МОГУ ПРЕОБРАЗОВАТЬ В ЦИФРУ";

// The leap-year label agrees with the calendar the window shows: a year that
// is built shows it exactly when it has a 29 February (1900 and 2100 have
// none); a year too small to be built shows it for every fourth year,
// negative ones included.
bool ShowsLeapLabel(int32_t year)
{
    return year >= LowestYear ? IsLeapYear(year) : year % 4 == 0;
}
}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    Form1 = this;
    ui = std::make_unique<Ui::TForm1>();
    ui->setupUi(this);
    move(265, 109);  // the form file keeps only the size of a window
    // Smaller, the window would cut its controls off.
    setMinimumSize(size());
    // Labels show their whole text in the font in use; these four wrap or
    // keep a place of their own, and the date caption is a framed box.
    platform::AutoSizeLabels(this, {ui->Label1, ui->Label13, ui->Label15, ui->Label16, ui->stxtDateNow});
    // Settings a form file cannot hold: the hidden label and the lists' first items.
    ui->Label1->hide();
    ui->CmbBoxSem1LMonth->SetItemIndex(0);
    ui->CmbBoxSem1BWeek->SetItemIndex(0);
    ui->CmbBoxSem2LMonth->SetItemIndex(1);
    ui->CmbBoxSem2BWeek->SetItemIndex(0);
    ui->CmbBoxPrintStyle->SetItemIndex(0);
    ui->PageControl1->setCurrentIndex(0);
    setWindowIcon(platform::ProgramIcon());
    ui->SpdButSaveIni->setIcon(platform::ButtonIcon("save"));
    ui->SpdButPrintYear->setIcon(platform::ButtonIcon("print"));
    ui->SpeedButton1->setIcon(platform::ButtonIcon("picture"));
    ui->SpButExcel->setIcon(platform::ButtonIcon("spreadsheet"));
    ui->SpButIcs->setIcon(platform::ButtonIcon("calendar"));

    PopupMenuNotes = new QMenu(this);
    PUMenuOpen = PopupMenuNotes->addAction(QStringLiteral("Открыть заметку"));
    PUMenuSep = PopupMenuNotes->addSeparator();
    PUMenuDelete = PopupMenuNotes->addAction(QStringLiteral("Удалить заметку"));

    Timer1 = new QTimer(this);
    Timer1->setInterval(500);

    ConnectHandlers();
    AddNotesYearCommand();
    ConnectDayStatus();
    FormCreate();
    Timer1->start();
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::ConnectHandlers()
{
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    connect(ui->RdButShow1, &QRadioButton::clicked, this, &TForm1::RdButShow1Click);
    connect(ui->RdButShow2, &QRadioButton::clicked, this, &TForm1::RdButShow2Click);
    connect(ui->RdButShow3, &QRadioButton::clicked, this, &TForm1::RdButShow3Click);
    connect(ui->SpdButSaveIni, &QToolButton::clicked, this, &TForm1::SpdButSaveIniClick);
    connect(ui->SpdButPrintYear, &QToolButton::clicked, this, &TForm1::SpdButPrintYearClick);
    connect(ui->SpeedButton1, &QToolButton::clicked, this, &TForm1::SpeedButton1Click);
    connect(ui->SpButExcel, &QToolButton::clicked, this, &TForm1::SpButExcelClick);
    connect(ui->SpButIcs, &QToolButton::clicked, this, &TForm1::SpButIcsClick);
    connect(PUMenuOpen, &QAction::triggered, this, &TForm1::PUMenuOpenClick);
    connect(PUMenuDelete, &QAction::triggered, this, &TForm1::PUMenuDeleteClick);
    connect(ui->StringGrid1, &platform::StringGrid::ContextMenu, this,
            [this](const QPoint& globalPos) { PopupMenuNotes->popup(globalPos); });
    ui->EdYear->installEventFilter(this);
}

QSize TForm1::TabSheetSize(QWidget* page)
{
    // A hidden tab control has not laid its pages out yet; ask the style for
    // the contents rectangle it will give them, and give it to the page now.
    QTabWidget* tabs = ui->PageControl1;
    QStyleOptionTabWidgetFrame option;
    option.initFrom(tabs);
    option.lineWidth = tabs->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, tabs);
    option.shape = tabs->tabBar()->shape();
    option.tabBarSize = tabs->tabBar()->sizeHint();
    option.rect = tabs->rect();
    option.tabBarRect = QRect(QPoint(0, 0), option.tabBarSize);
    option.selectedTabRect = tabs->tabBar()->tabRect(tabs->currentIndex());
    const QRect contents = tabs->style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, tabs);
    if (contents.isValid())
        page->resize(contents.size());
    return page->size();
}

void TForm1::FormCreate()
{
    // The program folder: notes and settings live beside the program.
    QString exe = platform::ProgramFilePath();
    const int slash = exe.lastIndexOf(QLatin1Char(PathDelim));
    exe = slash > 0 ? exe.left(slash) : (slash == 0 ? QStringLiteral("/") : QString());
    // The notes go to the user's data folder when the program's folder is
    // not the user's to write (a system-wide install).
    if (const QString data = platform::DataFolderOutsideProgram(); !data.isEmpty())
        exe = data;
    ExeDir = exe.toStdString();
    // Hints everywhere, also over inactive windows.
    setAttribute(Qt::WA_AlwaysShowToolTips, true);
    // Today: the year, the month and the day the window opens on.
    const QDate today = platform::Now().date();
    NowYear = today.year();
    SelYear = NowYear;
    ui->Label1->setVisible(ShowsLeapLabel(SelYear));
    NowMonth = today.month();
    SelMonth = NowMonth;
    NowDay = today.day();
    // The month list, then its handler: setting the first value must not
    // rebuild a year that is not made yet.
    ui->CmbBoxRqMonth->clear();
    for (int m = 1; m <= 12; ++m)
        ui->CmbBoxRqMonth->addItem(QString::fromUtf8(MonthDescs[m].Name));
    ui->CmbBoxRqMonth->SetItemIndex(SelMonth - 1);
    connect(ui->CmbBoxRqMonth, &platform::ComboBox::Click, this, &TForm1::CmbBoxRqMonthClick);
    // The year edit likewise: its handler builds the year on every change.
    ui->EdYear->setText(QString::number(SelYear));
    connect(ui->EdYear, &QLineEdit::textChanged, this, &TForm1::EdYearChange);
    // The semesters from the settings file, then the year and its month.
    IniFileName = GetIniFileName().toStdString();
    LoadSemesters();
    SetMonth(today.year(), today.month(), ui->StringGrid1);
    // The clock draws itself when its tab is first shown.
    const QSize clockSize = TabSheetSize(ui->TabSheet2);
    SetupClock(ui->Image1, clockSize.width(), clockSize.height());
}

void TForm1::CmbBoxRqMonthClick()
{
    SelMonth = ui->CmbBoxRqMonth->ItemIndex() + 1;
    ClearGrid(ui->StringGrid1);
    ShowMonth(ui->StringGrid1, SelMonth);
}

void TForm1::EdYearChange()
{
    if (!EditToInt(ui->EdYear, SelYear))
        return;
    ui->Label1->setVisible(ShowsLeapLabel(SelYear));
    ReadSemesters();
    SetMonth(SelYear, SelMonth, ui->StringGrid1);
}

void TForm1::EdYearStep(int delta)
{
    // From the year in the edit, or from the last one taken when the text is
    // no number.  A step never goes below the first year that can be built
    // (nor past the 32-bit range), so stepping never raises the year box.
    int32_t year = SelYear;
    StrToInt32(ui->EdYear->text().toStdString(), year);
    const int64_t wanted = int64_t{year} + delta;  // [INT32_MIN - 10, INT32_MAX + 10]
    const auto next = static_cast<int32_t>(
        std::clamp<int64_t>(wanted, LowestYear, std::numeric_limits<int32_t>::max()));
    const QString text = QString::number(next);
    if (text == ui->EdYear->text())
        return;  // the Down key at 1582
    ui->EdYear->setText(text);  // EdYearChange takes it
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->EdYear) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->modifiers() & ~Qt::KeypadModifier)
                return false;
            switch (key->key()) {
            case Qt::Key_Up: EdYearStep(1); return true;
            case Qt::Key_Down: EdYearStep(-1); return true;
            case Qt::Key_PageUp: EdYearStep(10); return true;
            case Qt::Key_PageDown: EdYearStep(-10); return true;
            default: return false;
            }
        }
        if (event->type() == QEvent::Wheel) {
            // One notch is 120 eighths of a degree; finer wheels add up.
            yearWheel_ += static_cast<QWheelEvent*>(event)->angleDelta().y();
            const int steps = yearWheel_ / 120;  // [-a few, a few]
            yearWheel_ -= steps * 120;
            if (steps != 0)
                EdYearStep(steps);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::Timer1Timer()
{
    const QDateTime now = platform::Now();
    const int weekDay = platform::WeekDayOf(now.date());
    ui->stxtDateNow->setText(QString::fromUtf8(WeekDayNames[weekDay]) + QStringLiteral(". ") +
                            platform::ShortDateText(now.date()));
    UpdateClock(ui->Image1);
}

bool TForm1::EditToInt(QLineEdit* edit, int32_t& value)
{
    int32_t v = 0;
    QPalette pal = edit->palette();
    if (StrToInt32(edit->text().toStdString(), v)) {
        value = v;
        pal.setColor(QPalette::Base, QApplication::palette(edit).color(QPalette::Base));
        edit->setPalette(pal);
        return true;
    }
    pal.setColor(QPalette::Base, kPink);
    edit->setPalette(pal);
    platform::ShowPlainMessage(QString::fromUtf8(kNotANumber));
    return false;
}
