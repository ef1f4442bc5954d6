// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/TeachingDaysWindow.h"
#include "ui_TeachingDaysWindow.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <algorithm>
#include <vector>

#include "model/AcademicYear.h"
#include "model/DayStatus.h"
#include "platform/ItemViews.h"
#include "platform/HolidayMarks.h"

namespace {

// The heads of the three columns FillTable makes: one per study week, then the row's total; the
// count of 3 must match setColumnCount(3) there.
const char* const kColumnHeads[3] = {"Учебная неделя 1", "Учебная неделя 2", "Всего"};

// QString::fromStdString reads the bytes as UTF-8, so the model's texts are expected in UTF-8.
QString Utf8(const std::string& s)
{
    return QString::fromStdString(s);
}

// "1 день", "3 дня", "11 дней".
QString DaysText(int32_t n)
{
    return QString::fromStdString(CountText(n, "день", "дня", "дней"));
}

QString DateOf(const TCivilDate& d)
{
    return Utf8(DateText(d.Year, d.Month, d.Day));
}

// The cells a table cell stands for: one cell, a row's two, a column's
// cells, or all of them; row == Rows.size() is the totals row, column 2 the
// totals column.
std::vector<const TTeachingCell*> CellsOf(const TTeachingTable& t, int row, int column)
{
    std::vector<const TTeachingCell*> cells;
    const int rows = static_cast<int>(t.Rows.size());
    // A data row keeps only its own row, while the totals row (row == rows) keeps every row.
    // Column 2 keeps both cells of each kept row. Example: 6 rows, row 6, column 0 gives the
    // Cells[0] of all 6 rows, and row 2, column 2 gives the two cells of row 2.
    for (int r = 0; r < rows; ++r) {
        if (row < rows && r != row)
            continue;
        for (int c = 0; c < 2; ++c)
            if (column == 2 || c == column)
                cells.push_back(&t.Rows[static_cast<size_t>(r)].Cells[c]);
    }
    return cells;
}

// The lines that explain a table cell: what it counts, its dates, and the
// days holidays took away, each named.
QStringList DetailLines(const TTeachingTable& t, int row, int column)
{
    const int rows = static_cast<int>(t.Rows.size());
    std::vector<TCivilDate> dates;
    std::vector<TTakenDay> taken;
    // The dates and the taken days of every cell the table cell stands for are pooled, so a total
    // explains itself with the same lines as its parts.
    for (const TTeachingCell* cell : CellsOf(t, row, column)) {
        dates.insert(dates.end(), cell->Dates.begin(), cell->Dates.end());
        taken.insert(taken.end(), cell->Taken.begin(), cell->Taken.end());
    }
    // The pooled dates come from cells in row order, so they are sorted to read in calendar order;
    // the taken days are sorted by date alone.
    std::sort(dates.begin(), dates.end());
    std::sort(taken.begin(), taken.end(),
              [](const TTakenDay& a, const TTakenDay& b) { return a.Date < b.Date; });

    // row < rows names the weekday; the totals row has no weekday of its own.
    const QString day = row < rows ? QString::fromUtf8(NameOf(t.Rows[static_cast<size_t>(row)].Day))
                                   : QStringLiteral("Все дни");
    const QString week = column < 2 ? QStringLiteral("учебная неделя %1").arg(column + 1)
                                    : QStringLiteral("обе учебные недели");
    QStringList lines;
    // The count is the number of pooled dates. Example: a Monday row in column 2 whose two cells
    // hold 8 and 7 dates gives "15 дней".
    lines << QStringLiteral("%1, %2: %3").arg(day, week, DaysText(static_cast<int32_t>(dates.size())));
    // The whole semester's dates are too many for a list worth reading.
    if (row < rows)
        for (const TCivilDate& d : dates)
            lines << DateOf(d);
    // Taken days are listed even for the totals row, whose own dates are left out.
    if (!taken.empty()) {
        lines << QStringLiteral("Не учебные:");
        for (const TTakenDay& d : taken)
            lines << QStringLiteral("%1 — %2").arg(DateOf(d.Date), Utf8(d.Name));
    }
    return lines;
}

}  // namespace

// Qt::Window makes it a separate top-level window even with a parent.
TTeachingDaysWindow::TTeachingDaysWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    ui = std::make_unique<Ui::TTeachingDaysWindow>();
    ui->setupUi(this);
    platform::RepaintOnlyWhenActivationShows(this);
    // Both semester tables are read-only with one current cell; moving it refreshes the detail
    // list beside the table.
    for (QTableWidget* table : {ui->TblAutumn, ui->TblSpring}) {
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        connect(table, &QTableWidget::currentCellChanged, this, &TTeachingDaysWindow::ShowDetail);
    }
    // A change of tab shows the detail of the current cell of the table now shown.
    connect(ui->TabSemesters, &QTabWidget::currentChanged, this, &TTeachingDaysWindow::ShowDetail);
    connect(ui->BtnCopy, &QPushButton::clicked, this, &TTeachingDaysWindow::CopyClick);
    connect(ui->BtnClose, &QPushButton::clicked, this, &QWidget::close);
}

TTeachingDaysWindow::~TTeachingDaysWindow() = default;

void TTeachingDaysWindow::ShowYear(int32_t startYear, const TSemester& first, const TSemester& second,
                                   const QString& dataDir, bool markHolidays)
{
    // An academic year spans two calendar years, so the marks of startYear and startYear + 1 are
    // loaded; with markHolidays false none are.
    const platform::HolidayMarks marks =
        platform::LoadHolidayMarks(dataDir, startYear, startYear + 1, markHolidays);
    // SetYear overwrites LblSource, so the warnings are appended only after it.
    SetYear(startYear, first, second, marks.Classify, marks.Source);
    if (!marks.Warnings.isEmpty())
        ui->LblSource->setText(ui->LblSource->text() + QLatin1Char('\n') +
                               marks.Warnings.join(QLatin1Char('\n')));
    show();
    raise();
    activateWindow();
    // The shown table takes the focus so the arrow keys move its current cell at once.
    ShownTable()->setFocus();
}

void TTeachingDaysWindow::SetYear(int32_t startYear, const TSemester& first, const TSemester& second,
                                  const TDayClassifier& classify, const QString& source)
{
    const TAcademicYear year(startYear, first, second);
    ui->LblYear->setText(QStringLiteral("Учебный год ") + Utf8(AcademicYearText(year.StartYear())));
    ui->LblAutumn->setText(Utf8(SemesterHeaderText(TDaySemester::First, year.Span(TDaySemester::First))));
    ui->LblSpring->setText(Utf8(SemesterHeaderText(TDaySemester::Second, year.Span(TDaySemester::Second))));
    ui->LblSource->setText(QStringLiteral("Праздники: ") + source);
    // tables_ is filled before the views, since FillTable and ShowDetail read it through Shown().
    tables_[0] = TeachingDays(year, TDaySemester::First, classify);
    tables_[1] = TeachingDays(year, TDaySemester::Second, classify);
    FillTable(ui->TblAutumn, tables_[0]);
    FillTable(ui->TblSpring, tables_[1]);
    ShowDetail();
}

void TTeachingDaysWindow::FillTable(QTableWidget* table, const TTeachingTable& data)
{
    const int rows = static_cast<int>(data.Rows.size());
    // The rows' heights follow their contents; measured once the table is
    // full, not again after every label and cell.
    QHeaderView* rowHeads = table->verticalHeader();
    // Interactive while filling, so the rows are not measured again after each label and item;
    // ResizeToContents at the end measures them once.
    rowHeads->setSectionResizeMode(QHeaderView::Interactive);
    // clear() drops the old items and header labels of the year shown before.
    table->clear();
    // One row more than the weekdays: the last row holds the totals.
    table->setRowCount(rows + 1);
    table->setColumnCount(3);
    QStringList heads;
    for (const char* head : kColumnHeads)
        heads << QString::fromUtf8(head);
    table->setHorizontalHeaderLabels(heads);
    QStringList days;
    for (const TTeachingRow& row : data.Rows)
        days << QString::fromUtf8(NameOf(row.Day));
    days << QStringLiteral("Всего");
    table->setVerticalHeaderLabels(days);
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c < 3; ++c) {
            int32_t value = 0;
            // A data row shows its two cells' counts and its Total; the totals row shows
            // ColumnTotals and the table's Total. Example: r == rows, c == 2 gives data.Total.
            if (r < rows)
                value = c < 2 ? data.Rows[static_cast<size_t>(r)].Cells[c].Count
                              : data.Rows[static_cast<size_t>(r)].Total;
            else
                value = c < 2 ? data.ColumnTotals[c] : data.Total;
            auto* item = new QTableWidgetItem(QString::number(value));
            item->setTextAlignment(Qt::AlignCenter);
            // The tooltip has the same lines the detail list shows for the cell.
            item->setToolTip(DetailLines(data, r, c).join(QLatin1Char('\n')));
            // The totals row and the totals column are bold.
            if (r == rows || c == 2) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            table->setItem(r, c, item);
        }
    rowHeads->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The first cell becomes current, so the detail list has a cell to explain.
    table->setCurrentCell(0, 0);
}

void TTeachingDaysWindow::ShowDetail()
{
    ui->LstDetail->clear();
    const QTableWidget* table = ShownTable();
    const int r = table->currentRow();
    const int c = table->currentColumn();
    // With no current cell, for example in an empty table, the list stays empty.
    if (r < 0 || c < 0)
        return;
    ui->LstDetail->addItems(DetailLines(Shown(), r, c));
}

const TTeachingTable& TTeachingDaysWindow::Shown() const
{
    // Tab index 1 is spring, any other index autumn; ShownTable picks the view by the same rule,
    // so the data and the view agree.
    return tables_[ui->TabSemesters->currentIndex() == 1 ? 1 : 0];
}

QTableWidget* TTeachingDaysWindow::ShownTable() const
{
    return ui->TabSemesters->currentIndex() == 1 ? ui->TblSpring : ui->TblAutumn;
}

QString TTeachingDaysWindow::CopyText() const
{
    return Utf8(TeachingDaysText(Shown()));
}

void TTeachingDaysWindow::CopyClick()
{
    QGuiApplication::clipboard()->setText(CopyText());
}

void TTeachingDaysWindow::keyPressEvent(QKeyEvent* event)
{
    // Only a bare Esc closes; Esc with modifiers and every other key go to QWidget.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
