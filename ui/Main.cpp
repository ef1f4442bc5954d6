// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Main.h"

#include "ui_Main.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QComboBox>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QTimeZone>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QWheelEvent>
#include <algorithm>
#include <limits>

#include "model/AcademicPlan.h"
#include "model/MainData.h"
#include "model/YearNotes.h"
#include "platform/ClockChange.h"
#include "platform/Dialogs.h"
#include "platform/Environment.h"
#include "platform/Files.h"
#include "platform/Icons.h"
#include "platform/Labels.h"
#include "platform/Preferences.h"
#include "platform/SettingsPath.h"
#include "platform/StringGrid.h"
#include "ui/CalendarTab.h"
#include "ui/ClockTab.h"
#include "ui/EditToInt.h"
#include "ui/LessonsCalendar.h"
#include "ui/OutputsTab.h"
#include "ui/SemesterLessonsWindow.h"
#include "ui/SemestersTab.h"
#include "ui/SyncTab.h"
#include "ui/TeachingDaysWindow.h"
#include "ui/TimetableWindow.h"
#include "ui/UnitNote.h"

namespace {

// The leap-year label agrees with the calendar the window shows: a year that
// is built shows it exactly when it has a 29 February (1900 and 2100 have
// none); a year too small to be built shows it for every fourth year,
// negative ones included.
bool ShowsLeapLabel(int32_t year)
{
    return year >= LowestYear ? IsLeapYear(year) : year % 4 == 0;
}

const char* const kGoToCaption = "Перейти к дате";
const char* const kGoToLabel = "Дата (день.месяц.год, например 10.03.2027):";
const char* const kGoToBad =
    "«%1» — не дата. Введите день, месяц и год через точку, например 10.03.2027; год не меньше 1582.";

}  // namespace

int MsecsToNextMidnight(const QDateTime& now)
{
    // The first moment of the next day; where a clock change skips midnight
    // itself, the first moment that exists after it.
    const QDateTime next = now.date().addDays(1).startOfDay(now.timeZone());
    const qint64 wait = now.msecsTo(next);  // about a day, 25 hours at most
    return static_cast<int>(std::clamp<qint64>(wait, 1, 26 * 3600 * 1000));
}

TForm1::TForm1(TProgramState& state, QWidget* parent, FormContent hiddenTabs) : QWidget(parent), state_(state)
{
    ui = std::make_unique<Ui::TForm1>();
    ui->setupUi(this);
    Calendar().SetProgramState(state_);
    Semesters().SetProgramState(state_);
    Outputs().SetProgramState(state_);
    Sync().SetProgramState(state_);
    if (hiddenTabs == FormContent::Now) {
        Clock().EnsureContent();
        Semesters().EnsureContent();
        Outputs().EnsureContent();
        Sync().EnsureContent();
    }
    move(265, 109);  // the form file keeps only the size of a window
    // Smaller, the window would cut its controls off; larger, the grid, the
    // pages and the status line grow with it.  By default it is as wide as
    // every tab's caption needs, so that none hides behind scroll arrows.
    setMinimumSize(size());
    const int captions = ui->PageControl1->tabBar()->sizeHint().width();
    const QMargins margins = layout()->contentsMargins();
    resize(std::max(width(), captions + margins.left() + margins.right() + 8), height());
    // The pages have their size before the window is first shown: the
    // clock draws for its page's size.
    layout()->activate();
    // Labels show their whole text in the font in use; these four wrap or
    // keep a place of their own, and the date caption is a framed box.  The
    // other tabs size theirs again as they make them.
    platform::AutoSizeLabels(this, {ui->Label1, findChild<QWidget*>(QStringLiteral("Label13")),
                                    findChild<QWidget*>(QStringLiteral("Label15")),
                                    findChild<QWidget*>(QStringLiteral("Label16")), ui->stxtDateNow});
    // Settings a form file cannot hold: the hidden label and the first tab.
    ui->Label1->hide();
    ui->PageControl1->setCurrentIndex(0);
    setWindowIcon(platform::ProgramIcon());

    // Nothing ticks while nothing shown can change: the date caption waits
    // for midnight, the clock for its tab.
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setTimerType(Qt::PreciseTimer);  // a coarse timer may fire hours early
    Timer1->setInterval(500);
    ClockTimer = new QTimer(this);
    ClockTimer->setInterval(500);

    ConnectHandlers();
    FormCreate();
    Timer1->start();
}

TForm1::~TForm1() = default;

void TForm1::SetOtherWindows(TToViewForm1* imageWindow, TFormNote* noteWindow)
{
    Outputs().SetImageWindow(imageWindow);
    Calendar().SetNoteWindow(noteWindow);
    if (noteWindow)
        connect(noteWindow, &TFormNote::NoteSaved, &Sync(), &TSyncTab::SyncNow);
}

TCalendarTab& TForm1::Calendar() const { return *ui->TabSheet1; }
TClockTab& TForm1::Clock() const { return *ui->TabSheet2; }
TSemestersTab& TForm1::Semesters() const { return *ui->TabSheet3; }
TOutputsTab& TForm1::Outputs() const { return *ui->TabSheet4; }
TSyncTab& TForm1::Sync() const { return *ui->TabSheet5; }

void TForm1::ConnectHandlers()
{
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    connect(ClockTimer, &QTimer::timeout, this, &TForm1::ClockTimerTimer);
    connect(new platform::ClockChangeWatch(this), &platform::ClockChangeWatch::Changed, this,
            [this] {
                // A date caption already shown follows the new clock at once.
                if (!ui->stxtDateNow->text().isEmpty())
                    Timer1Timer();
            });
    ui->TabSheet2->installEventFilter(this);
    ui->TabSheet3->installEventFilter(this);
    // What crosses tabs.
    connect(&Calendar(), &TCalendarTab::DayStatusChanged, this, &TForm1::ShowDayStatus);
    connect(&Calendar(), &TCalendarTab::DayChosen, this, &TForm1::ShowDayNote);
    connect(&Calendar(), &TCalendarTab::MonthShown, &Outputs(), &TOutputsTab::SetShownMonth);
    connect(&Calendar(), &TCalendarTab::TeachingDaysRequested, this, &TForm1::ShowTeachingDays);
    connect(&Calendar(), &TCalendarTab::TodayRequested, this, &TForm1::ShowToday);
    connect(&Calendar(), &TCalendarTab::GoToDateRequested, this, &TForm1::GoToDate);
    // Their keys work from every control of the window.
    addActions({Calendar().PUMenuToday(), Calendar().PUMenuGoTo()});
    connect(&Outputs(), &TOutputsTab::TeachingDaysRequested, this, &TForm1::ShowTeachingDays);
    connect(&Outputs(), &TOutputsTab::TimetableRequested, this, &TForm1::ShowTimetable);
    connect(&Outputs(), &TOutputsTab::SemesterLessonsRequested, this,
            [this] { ShowSemesterLessons(TDaySemester::First); });
    connect(&Calendar(), &TCalendarTab::SemesterLessonsRequested, this, &TForm1::ShowSemesterLessons);
    connect(&Semesters(), &TSemestersTab::LoadFailed, this,
            [this] { ui->PageControl1->setCurrentWidget(ui->TabSheet3); });
    const auto renumber = [this] {
        // The saved semesters, or the file's again after unsaved values were
        // dropped, number the grid at once, as a year change would number
        // it; a year too small to be built has nothing to renumber.
        if (state_.SelYear >= LowestYear)
            Calendar().SetMonth(state_.SelYear, state_.SelMonth, Calendar().Grid());
    };
    connect(&Semesters(), &TSemestersTab::Saved, this, renumber);
    connect(&Semesters(), &TSemestersTab::Restored, this, renumber);
    // Changed semester values are saved, dropped or kept before their tab
    // is left, so the grid never numbers by values the tab no longer shows.
    shownPage_ = ui->PageControl1->currentWidget();
    connect(ui->PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        QWidget* page = ui->PageControl1->widget(index);
        if (shownPage_ == ui->TabSheet3 && page != ui->TabSheet3 && !Semesters().ConfirmLeaving()) {
            ui->PageControl1->setCurrentWidget(ui->TabSheet3);
            return;
        }
        shownPage_ = page;
    });
    connect(&Semesters(), &TSemestersTab::HolidayMarkingChanged, this, [this] {
        // The grid and the status line show the days with or without marks.
        Calendar().ShowMonth(Calendar().Grid(), state_.SelMonth);
    });
    Outputs().SetYearText([this] { return ui->EdYear->text(); });
    // The note sync follows the note commands; its changes redraw the markers.
    connect(&Calendar(), &TCalendarTab::NoteDeleted, &Sync(), &TSyncTab::SyncNow);
    connect(&Sync(), &TSyncTab::NotesChanged, &Calendar(), &TCalendarTab::RefreshNoteMarks);
    ui->EdYear->installEventFilter(this);
    // The month list, a plain list too, after the calendar tab's own filter.
    if (auto* months = findChild<QComboBox*>(QStringLiteral("CmbBoxRqMonth")))
        months->installEventFilter(this);
    WatchHolidayList();
}

void TForm1::WatchHolidayList()
{
    // Installed again, a filter is still called once.
    if (auto* holidays = findChild<QComboBox*>(QStringLiteral("CmbBoxHolidays")))
        holidays->installEventFilter(this);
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
    // The program folder: notes and settings live beside the program, or in
    // the user's data folder when the program's folder is not the user's to
    // write (a system-wide install).
    state_.ExeDir = platform::DataFolder().toStdString();
    // Hints everywhere, also over inactive windows.
    setAttribute(Qt::WA_AlwaysShowToolTips, true);
    // Today: the year, the month and the day the window opens on.
    const QDate today = platform::Now().date();
    state_.NowYear = today.year();
    state_.SelYear = state_.NowYear;
    ui->Label1->setVisible(ShowsLeapLabel(state_.SelYear));
    state_.NowMonth = today.month();
    state_.SelMonth = state_.NowMonth;
    state_.NowDay = today.day();
    // The month list, then its handler: setting the first value must not
    // rebuild a year that is not made yet.
    Calendar().FillMonthList(state_.SelMonth);
    Calendar().ConnectMonthList();
    // The year edit likewise: its handler builds the year on every change.
    ui->EdYear->setText(QString::number(state_.SelYear));
    connect(ui->EdYear, &QLineEdit::textChanged, this, &TForm1::EdYearChange);
    connect(ui->EdYear, &QLineEdit::returnPressed, this, &TForm1::EdYearCommit);
    // The semesters from the settings file, then the year and its month.
    state_.IniFileName = GetIniFileName().toStdString();
    Semesters().LoadSemesters();
    Semesters().LoadHolidayMarking();
    Calendar().SetMonth(today.year(), today.month(), Calendar().Grid());
    // The clock draws itself when its tab is first shown.
    const QSize clockSize = TabSheetSize(ui->TabSheet2);
    Clock().SetupClock(clockSize.width(), clockSize.height());
    RestoreWindowPlace();
    // The notes sync with the stored account, if any, in the background.
    Sync().SetDataFolder(QString::fromStdString(state_.ExeDir));
    Sync().SyncNow();
}

QString TForm1::YearProblem() const
{
    int32_t year = 0;
    if (!StrToInt32(ui->EdYear->text().toStdString(), year))
        return NotANumberText();
    if (year < LowestYear)
        return QString::fromUtf8(YearTooSmallMessage).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return QString();
}

void TForm1::EdYearChange()
{
    // While a year is typed, its first digits are no year yet ("2" of
    // "2027"): the edit turns pink with the reason as its tooltip, and the
    // grid, SelYear and every window keep the year shown.  The message
    // waits until the text is committed (EdYearCommit).
    reportedYearText_.reset();
    int32_t typed = 0;
    if (StrToInt32(ui->EdYear->text().toStdString(), typed))
        ui->Label1->setVisible(ShowsLeapLabel(typed));
    const QString problem = YearProblem();
    MarkEditProblem(ui->EdYear, problem);
    if (!problem.isEmpty())
        return;
    state_.SelYear = typed;
    Semesters().ReadSemesters();
    Calendar().SetMonth(state_.SelYear, state_.SelMonth, Calendar().Grid());
}

void TForm1::EdYearCommit()
{
    // Each refused text is said once: the box itself takes the focus away.
    const QString text = ui->EdYear->text();
    if (reportedYearText_ == text)
        return;
    int32_t year = 0;
    if (!StrToInt32(text.toStdString(), year)) {
        reportedYearText_ = text;
        platform::ShowPlainMessage(NotANumberText());
    } else if (year < LowestYear) {
        reportedYearText_ = text;
        platform::ShowMessageBox(QString::fromUtf8(YearTooSmallMessage), platform::MessageKind::Information,
                                 platform::MessageButtons::Ok);
    }
}

void TForm1::EdYearStep(int delta)
{
    // From the year in the edit, or from the last one taken when the text is
    // no number.  A step never goes below the first year that can be built
    // (nor past the 32-bit range), so stepping never raises the year box.
    int32_t year = state_.SelYear;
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
    if (watched == ui->TabSheet2) {
        // The clock ticks while its tab is on screen; shown again, it shows
        // the time at once instead of half a second late.
        if (event->type() == QEvent::Show) {
            Clock().UpdateClock();
            ClockTimer->start();
        } else if (event->type() == QEvent::Hide) {
            ClockTimer->stop();
        }
        return false;
    }
    if (watched == ui->TabSheet3) {
        // The semester tab makes its widgets on its first showing.
        if (event->type() == QEvent::Show)
            WatchHolidayList();
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl+Tab and Ctrl+Shift+Tab turn the tabs from the year edit and
        // from a plain list box, which keep the keys for themselves, as they
        // do from every other control of the window.
        if ((key->modifiers() & Qt::ControlModifier) &&
            (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            QTabWidget* tabs = ui->PageControl1;
            const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            const int n = tabs->count();
            tabs->setCurrentIndex((tabs->currentIndex() + (back ? n - 1 : 1)) % n);
            return true;
        }
    }
    if (watched == ui->EdYear) {
        if (event->type() == QEvent::FocusOut) {
            // Leaving the edit commits its text; a box or a menu opening
            // over it does not.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                EdYearCommit();
            return false;
        }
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

void TForm1::closeEvent(QCloseEvent* event)
{
    if (!Semesters().ConfirmLeaving()) {
        event->ignore();
        return;
    }
    SaveWindowPlace();
    QWidget::closeEvent(event);
}

void TForm1::RestoreWindowPlace()
{
    // "x,y,width,height" of the window's frame and its inside; a place off
    // every screen (a monitor gone) is not taken.
    const QStringList parts =
        platform::ReadTextPreference(QString::fromStdString(state_.ExeDir), platform::prefs::WindowPlace)
            .split(QLatin1Char(','));
    if (parts.size() != 4)
        return;
    int v[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return;
    }
    const QRect place(v[0], v[1], std::max(v[2], minimumWidth()), std::max(v[3], minimumHeight()));
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(QRect(place.topLeft(), QSize(40, 40)))) {
            move(place.topLeft());
            resize(place.size());
            return;
        }
}

void TForm1::SaveWindowPlace()
{
    // A maximized or minimized window keeps the place it had before.
    const QRect normal = (isMaximized() || isMinimized()) ? normalGeometry() : QRect(pos(), size());
    if (!normal.isValid())
        return;
    const QString dataDir = QString::fromStdString(state_.ExeDir);
    // The data folder may not exist before the first save.
    if (!platform::FolderExists(dataDir) && !platform::CreateFolderPath(dataDir))
        return;
    const QString text = QStringLiteral("%1,%2,%3,%4").arg(normal.x()).arg(normal.y()).arg(normal.width()).arg(normal.height());
    if (text != platform::ReadTextPreference(dataDir, platform::prefs::WindowPlace))
        platform::WriteTextPreference(dataDir, platform::prefs::WindowPlace, text);
}

void TForm1::Timer1Timer()
{
    const QDateTime now = platform::Now();
    const int weekDay = platform::WeekDayOf(now.date());
    ui->stxtDateNow->setText(QString::fromUtf8(WeekDayNames[weekDay]) + QStringLiteral(". ") +
                             platform::ShortDateText(now.date()));
    // The caption changes next at midnight.
    Timer1->start(MsecsToNextMidnight(now));
}

void TForm1::ClockTimerTimer()
{
    Clock().UpdateClock();
}

bool TForm1::ShowDay(int32_t year, int32_t month, int32_t day)
{
    if (year < LowestYear || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    TCalendarTab& calendar = Calendar();
    ui->PageControl1->setCurrentWidget(ui->TabSheet1);
    if (year != state_.SelYear || calendar.BuiltYear().Year != year) {
        // The year edit's handler builds the year and shows SelMonth.
        calendar.SelectMonth(month);
        state_.SelMonth = month;
        const QString text = QString::number(year);
        if (ui->EdYear->text() == text)
            EdYearChange();
        else
            ui->EdYear->setText(text);
    } else if (month != state_.SelMonth) {
        calendar.SelectMonth(month);
        calendar.CmbBoxRqMonthClick();
    }
    if (calendar.BuiltYear().Year != year || state_.SelYear != year || state_.SelMonth != month ||
        state_.ArrYear.size() != 12)
        return false;  // the year could not be shown
    const TArrMonth& days = state_.ArrYear[static_cast<size_t>(month - 1)];
    if (static_cast<size_t>(day) > days.size())
        return false;
    // The day's cell: the column of its week, the row of its weekday.
    const int col = 1 + ColumnOfDay(MonthColumns(state_.ArrYear, month), day);  // [1, 6]
    const TDayDesc& target = days[static_cast<size_t>(day - 1)];
    calendar.Grid()->SetCurrentCell(col, Number(RowOf(WeekDayOf(target))));
    return true;
}

void TForm1::ShowDayNote(int32_t year, int32_t month, int32_t day)
{
    if (ShowDay(year, month, day))
        Calendar().PUMenuOpenClick();
}

void TForm1::ShowToday()
{
    const QDate today = platform::Now().date();
    if (ShowDay(today.year(), today.month(), today.day()))
        Calendar().Grid()->setFocus(Qt::ShortcutFocusReason);
}

std::optional<TDayMonthYear> ParseDayText(const QString& text)
{
    // "10.03.2027", "1.3.2027"; blanks around the parts are no mistake.
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 3)
        return std::nullopt;
    int32_t values[3] = {};
    for (int i = 0; i < 3; ++i)
        if (!StrToInt32(parts[i].trimmed().toStdString(), values[i]))
            return std::nullopt;
    const TDayMonthYear date{values[0], values[1], values[2]};
    if (date.Year < LowestYear || date.Month < 1 || date.Month > 12 || date.Day < 1 ||
        date.Day > DaysInMonth(date.Year, date.Month))
        return std::nullopt;
    return date;
}

void TForm1::GoToDate()
{
    // The field starts with the grid's current day, or the shown month's first.
    platform::StringGrid* grid = Calendar().Grid();
    int32_t day = DayOfCellText(platform::ToStd(grid->Cells(grid->Col(), grid->Row())));
    if (day < 1)
        day = 1;
    const QString initial = QStringLiteral("%1.%2.%3")
                                .arg(day, 2, 10, QLatin1Char('0'))
                                .arg(state_.SelMonth, 2, 10, QLatin1Char('0'))
                                .arg(state_.SelYear);
    std::optional<QString> typed = platform::Dialogs().AskText(
        this, QString::fromUtf8(kGoToCaption), QString::fromUtf8(kGoToLabel), initial);
    while (typed) {
        if (const std::optional<TDayMonthYear> date = ParseDayText(*typed)) {
            if (ShowDay(date->Year, date->Month, date->Day))
                grid->setFocus(Qt::ShortcutFocusReason);
            return;
        }
        // A mistake is said, and the text is offered again to be mended.
        platform::ShowMessageBox(QString::fromUtf8(kGoToBad).arg(*typed), platform::MessageKind::Warning,
                                 platform::MessageButtons::Ok);
        typed = platform::Dialogs().AskText(this, QString::fromUtf8(kGoToCaption), QString::fromUtf8(kGoToLabel),
                                            *typed);
    }
}

void TForm1::ShowTeachingDays()
{
    if (!teachingDays_)
        teachingDays_ = new TTeachingDaysWindow(this);
    const QString dataDir = QString::fromStdString(state_.ExeDir);
    const bool marking = platform::HolidayMarkingOn(dataDir);
    teachingDays_->ShowYear(AcademicYearOfShown(state_.SelYear, state_.SelMonth), state_.Sem1, state_.Sem2, dataDir,
                            marking);
}

void TForm1::ShowTimetable()
{
    if (!timetable_) {
        timetable_ = new TTimetableWindow(this);
        // A saved timetable shows in the status line at once.
        connect(timetable_, &TTimetableWindow::Saved, this, [this] {
            if (state_.SelYear >= LowestYear)
                Calendar().ShowMonth(Calendar().Grid(), state_.SelMonth);
        });
    }
    const QString dataDir = QString::fromStdString(state_.ExeDir);
    const bool marking = platform::HolidayMarkingOn(dataDir);
    const int32_t startYear = AcademicYearOfShown(state_.SelYear, state_.SelMonth);
    timetable_->ShowYear(startYear, dataDir,
                         LoadTeachingCalendar(startYear, state_.Sem1, state_.Sem2, dataDir, marking));
}

void TForm1::ShowSemesterLessons(TDaySemester semester)
{
    if (!semesterLessons_)
        semesterLessons_ = new TSemesterLessonsWindow(this);
    const QString dataDir = QString::fromStdString(state_.ExeDir);
    const bool marking = platform::HolidayMarkingOn(dataDir);
    semesterLessons_->ShowYear(LoadLessonsYear(AcademicYearOfShown(state_.SelYear, state_.SelMonth), state_.Sem1,
                                               state_.Sem2, dataDir, marking),
                               semester);
}

void TForm1::ShowDayStatus(const QString& text)
{
    QLabel* label = ui->LbDayStatus;
    label->setText(text);
    if (dayStatusHeight_ == 0)
        dayStatusHeight_ = label->height();
    // Only the day's lessons start new lines; without them the line keeps
    // its place and size.
    const int wanted = text.contains(QLatin1Char('\n'))
                           ? std::max(dayStatusHeight_, label->heightForWidth(label->width()))
                           : dayStatusHeight_;
    const int grow = wanted - label->height();  // [-a few lines, a few lines]
    if (grow == 0)
        return;
    label->resize(label->width(), wanted);
    // Taken first: a larger minimum alone already makes the window taller.
    const int target = height() + grow;
    setMinimumHeight(minimumHeight() + grow);
    resize(width(), target);
}
