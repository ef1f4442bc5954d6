// SPDX-License-Identifier: GPL-3.0-or-later
// The calendar tab: creation, the month list and the numbering radio buttons.
#include "ui/CalendarTab.h"

#include "ui_CalendarTab.h"

#include <QMenu>

#include "model/MainData.h"
#include "platform/StringGrid.h"

TCalendarTab::TCalendarTab(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TCalendarTab>())
{
    ui->setupUi(this);

    popupMenuNotes_ = new QMenu(this);
    puMenuOpen_ = popupMenuNotes_->addAction(QStringLiteral("Открыть заметку"));
    puMenuSep_ = popupMenuNotes_->addSeparator();
    puMenuDelete_ = popupMenuNotes_->addAction(QStringLiteral("Удалить заметку"));
    puMenuSep2_ = popupMenuNotes_->addSeparator();
    puMenuNotesYear_ = popupMenuNotes_->addAction(QStringLiteral("Заметки года…"));
    puMenuTeachingDays_ = popupMenuNotes_->addAction(QStringLiteral("Учебные дни семестра…"));
    puMenuSemesterLessons_ = popupMenuNotes_->addAction(QStringLiteral("Занятия семестра…"));

    connect(ui->RdButShow1, &QRadioButton::clicked, this, &TCalendarTab::RdButShow1Click);
    connect(ui->RdButShow2, &QRadioButton::clicked, this, &TCalendarTab::RdButShow2Click);
    connect(ui->RdButShow3, &QRadioButton::clicked, this, &TCalendarTab::RdButShow3Click);
    connect(puMenuOpen_, &QAction::triggered, this, &TCalendarTab::PUMenuOpenClick);
    connect(puMenuDelete_, &QAction::triggered, this, &TCalendarTab::PUMenuDeleteClick);
    connect(puMenuNotesYear_, &QAction::triggered, this, &TCalendarTab::PUMenuNotesYearClick);
    connect(puMenuTeachingDays_, &QAction::triggered, this, &TCalendarTab::TeachingDaysRequested);
    connect(puMenuSemesterLessons_, &QAction::triggered, this,
            [this] { emit SemesterLessonsRequested(CurrentSemester()); });
    connect(popupMenuNotes_, &QMenu::aboutToShow, this, &TCalendarTab::UpdateNoteCommands);
    connect(ui->StringGrid1, &platform::StringGrid::ContextMenu, this,
            [this](const QPoint& globalPos) { popupMenuNotes_->popup(globalPos); });
    // Mouse and keys move the current cell; a refill of the grid calls
    // UpdateDayStatus itself, since it may keep the cell and change the day.
    connect(ui->StringGrid1, &QTableWidget::currentCellChanged, this, [this] {
        if (!fillingGrid_)
            UpdateDayStatus();
    });
}

TCalendarTab::~TCalendarTab() = default;

platform::StringGrid* TCalendarTab::Grid() const
{
    return ui->StringGrid1;
}

void TCalendarTab::FillMonthList(int32_t month)
{
    ui->CmbBoxRqMonth->clear();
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
    SelMonth = ui->CmbBoxRqMonth->ItemIndex() + 1;
    ClearGrid(ui->StringGrid1);
    ShowMonth(ui->StringGrid1, SelMonth);
}

void TCalendarTab::RdButShow1Click()
{
    ShowMode = static_cast<int32_t>(WeekNumbering::OfYear);
    ShowMonth(ui->StringGrid1, SelMonth);
}

void TCalendarTab::RdButShow2Click()
{
    ShowMode = static_cast<int32_t>(WeekNumbering::InSemester);
    ShowMonth(ui->StringGrid1, SelMonth);
}

void TCalendarTab::RdButShow3Click()
{
    ShowMode = static_cast<int32_t>(WeekNumbering::Study);
    ShowMonth(ui->StringGrid1, SelMonth);
}
