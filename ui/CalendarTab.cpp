// SPDX-License-Identifier: GPL-3.0-or-later
// The calendar tab: creation, the month list and the numbering radio buttons.
#include "ui/CalendarTab.h"

#include "ui_CalendarTab.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

#include "model/MainData.h"
#include "platform/StringGrid.h"

// The slots wired here read state_ through the handlers they call, so none should fire before
// SetProgramState has set it.
TCalendarTab::TCalendarTab(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TCalendarTab>())
{
    ui->setupUi(this);

    // Each entry has its accelerator letter; today and a date typed are
    // also the window's keys (the main window adds those two actions).
    popupMenuNotes_ = new QMenu(this);
    puMenuOpen_ = popupMenuNotes_->addAction(QStringLiteral("&Открыть заметку"));
    puMenuSep_ = popupMenuNotes_->addSeparator();
    puMenuDelete_ = popupMenuNotes_->addAction(QStringLiteral("&Удалить заметку"));
    puMenuSep2_ = popupMenuNotes_->addSeparator();
    puMenuNotesYear_ = popupMenuNotes_->addAction(QStringLiteral("&Заметки года…"));
    puMenuTeachingDays_ = popupMenuNotes_->addAction(QStringLiteral("Учебные &дни семестра…"));
    puMenuSemesterLessons_ = popupMenuNotes_->addAction(QStringLiteral("Занятия се&местра…"));
    popupMenuNotes_->addSeparator();
    puMenuToday_ = popupMenuNotes_->addAction(QStringLiteral("&Сегодня"));
    puMenuToday_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Home));
    puMenuGoTo_ = popupMenuNotes_->addAction(QStringLiteral("&Перейти к дате…"));
    puMenuGoTo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    // With the window context the two keys fire while focus is anywhere in the window that holds
    // the actions, not only while the menu or grid has focus.
    for (QAction* action : {puMenuToday_, puMenuGoTo_})
        action->setShortcutContext(Qt::WindowShortcut);
    connect(puMenuToday_, &QAction::triggered, this, &TCalendarTab::TodayRequested);
    connect(puMenuGoTo_, &QAction::triggered, this, &TCalendarTab::GoToDateRequested);
    // Activating a cell takes the same path as the menu's open command, so it too acts on the
    // grid's current cell.
    connect(ui->StringGrid1, &platform::StringGrid::CellActivated, this, &TCalendarTab::PUMenuOpenClick);
    // The month list is a list, not a text: typing a month's number or the
    // first letters of its name chooses it.
    ui->CmbBoxRqMonth->setEditable(false);
    // Key presses on the month list go to eventFilter, which turns typed digits and letters into a
    // month choice.
    ui->CmbBoxRqMonth->installEventFilter(this);

    connect(ui->RdButShow1, &QRadioButton::clicked, this, &TCalendarTab::RdButShow1Click);
    connect(ui->RdButShow2, &QRadioButton::clicked, this, &TCalendarTab::RdButShow2Click);
    connect(ui->RdButShow3, &QRadioButton::clicked, this, &TCalendarTab::RdButShow3Click);
    connect(puMenuOpen_, &QAction::triggered, this, &TCalendarTab::PUMenuOpenClick);
    connect(puMenuDelete_, &QAction::triggered, this, &TCalendarTab::PUMenuDeleteClick);
    connect(puMenuNotesYear_, &QAction::triggered, this, &TCalendarTab::PUMenuNotesYearClick);
    connect(puMenuTeachingDays_, &QAction::triggered, this, &TCalendarTab::TeachingDaysRequested);
    // CurrentSemester is read when the action fires, so the semester follows the current cell at
    // that moment.
    connect(puMenuSemesterLessons_, &QAction::triggered, this,
            [this] { emit SemesterLessonsRequested(CurrentSemester()); });
    // Enabling is decided just before each popup, from whether the current cell is empty at that
    // time.
    connect(popupMenuNotes_, &QMenu::aboutToShow, this, &TCalendarTab::UpdateNoteCommands);
    connect(ui->StringGrid1, &platform::StringGrid::ContextMenu, this,
            [this](const QPoint& globalPos) { popupMenuNotes_->popup(globalPos); });
    // Mouse and keys move the current cell; a refill of the grid calls
    // UpdateDayStatus itself, since it may keep the cell and change the day.
    connect(ui->StringGrid1, &QTableWidget::currentCellChanged, this, [this] {
        // ShowMonth raises fillingGrid_ while it moves the cell and then calls UpdateDayStatus
        // itself, so this check keeps the status line from being built twice.
        if (!fillingGrid_)
            UpdateDayStatus();
    });
}

TCalendarTab::~TCalendarTab() = default;

// A number decides alone: "13" or "0" gives 0 without any name being tried. Names are tried from
// month 1 to 12, and the first match wins.
int MonthOfTyped(const QString& typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return 0;
    bool number = false;
    const int n = t.toInt(&number);
    if (number)
        return n >= 1 && n <= 12 ? n : 0;
    // The first month with a name that begins with the letters.
    for (int m = 1; m <= 12; ++m) {
        const QString name = QString::fromUtf8(MonthDescs[m].Name);
        for (qsizetype i = 0; i < name.size(); ++i) {
            // A word start is a letter at index 0 or after a non-letter, so a name of several
            // words can match from any of its words.
            const bool wordStart = name[i].isLetter() && (i == 0 || !name[i - 1].isLetter());
            if (wordStart && QStringView(name).sliced(i).startsWith(t, Qt::CaseInsensitive))
                return m;
        }
    }
    return 0;
}

bool TCalendarTab::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != ui->CmbBoxRqMonth || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Returning false passes the key on to the list, so arrows, Enter and Ctrl combinations keep
    // their usual effect.
    if (text.isEmpty() || !text.front().isLetterOrNumber() || (key->modifiers() & Qt::ControlModifier))
        return false;
    // Keys typed within the system's interval add up ("1", then "10").
    if (!monthTyping_.isValid() || monthTyping_.elapsed() > QApplication::keyboardInputInterval())
        monthTyped_.clear();
    monthTyping_.start();
    monthTyped_ += text;
    int month = MonthOfTyped(monthTyped_);
    // Example: "1" then "5" within the interval gives "15", which is 0; the text restarts as "5",
    // which chooses month 5.
    if (month == 0) {
        monthTyped_ = text;  // a new start
        month = MonthOfTyped(monthTyped_);
    }
    // Emitting Click runs CmbBoxRqMonthClick once ConnectMonthList has connected it. Choosing the
    // month already selected redraws nothing.
    if (month != 0 && month != ui->CmbBoxRqMonth->ItemIndex() + 1) {
        ui->CmbBoxRqMonth->SetItemIndex(month - 1);
        emit ui->CmbBoxRqMonth->Click();
    }
    // The key is consumed, so the list's own keyboard search does not also move the selection.
    return true;
}

platform::StringGrid* TCalendarTab::Grid() const
{
    return ui->StringGrid1;
}

void TCalendarTab::FillMonthList(int32_t month)
{
    ui->CmbBoxRqMonth->clear();
    // MonthDescs is read at indices 1..12, so list item i holds month i + 1.
    for (int m = 1; m <= 12; ++m)
        ui->CmbBoxRqMonth->addItem(QString::fromUtf8(MonthDescs[m].Name));
    ui->CmbBoxRqMonth->SetItemIndex(month - 1);
}

void TCalendarTab::ConnectMonthList()
{
    connect(ui->CmbBoxRqMonth, &platform::ComboBox::Click, this, &TCalendarTab::CmbBoxRqMonthClick);
}

void TCalendarTab::SelectMonth(int32_t month)
{
    ui->CmbBoxRqMonth->SetItemIndex(month - 1);
}

void TCalendarTab::CmbBoxRqMonthClick()
{
    state_->SelMonth = ui->CmbBoxRqMonth->ItemIndex() + 1;
    // ClearGrid also rebuilds the status line; ShowMonth then clears again as it fills the grid.
    ClearGrid(ui->StringGrid1);
    ShowMonth(ui->StringGrid1, state_->SelMonth);
}

void TCalendarTab::RdButShow1Click()
{
    // The radio buttons change only the header's numbering and redraw the grid without rebuilding
    // the year. SetMonth sets ShowMode back to Study on each build.
    state_->ShowMode = static_cast<int32_t>(WeekNumbering::OfYear);
    ShowMonth(ui->StringGrid1, state_->SelMonth);
}

void TCalendarTab::RdButShow2Click()
{
    state_->ShowMode = static_cast<int32_t>(WeekNumbering::InSemester);
    ShowMonth(ui->StringGrid1, state_->SelMonth);
}

void TCalendarTab::RdButShow3Click()
{
    state_->ShowMode = static_cast<int32_t>(WeekNumbering::Study);
    ShowMonth(ui->StringGrid1, state_->SelMonth);
}
