// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SemesterLessonsWindow.h"
#include "ui_SemesterLessonsWindow.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPaintDevice>
#include <QTableWidget>
#include <algorithm>
#include <vector>

#include "model/AcademicYear.h"
#include "model/DayStatus.h"
#include "model/DayTexts.h"
#include "platform/ItemViews.h"
#include "platform/Canvas.h"
#include "platform/Dialogs.h"
#include "platform/Printer.h"

namespace {

// The headings of columns 0 to 4, in the order in which FillTable's put calls fill each row.
const char* const kHeads[5] = {"Предмет", "Вид", "Группа", "Занятий", "Часов"};
const char* const kFace = "Arial";
// Points of the printed text: the largest tried first, none below the least.
constexpr int kMaxPoints = 11;
// The font shrinks one point per try from 11 down to 5, so at most seven layouts are tried. At 5
// the page shows whatever fits and drops the rest.
constexpr int kMinPoints = 5;

QString Utf8(const std::string& s)
{
    return QString::fromStdString(s);
}

QString DateOf(const TCivilDate& d)
{
    return Utf8(DateText(d.Year, d.Month, d.Day));
}

// CountText gets the three noun forms and picks the one that agrees with n.
QString LessonsText(int32_t n)
{
    return Utf8(CountText(n, "занятие", "занятия", "занятий"));
}

// "Математический анализ, лекция, гр. 101": what a row stands for.
QString RowName(const TLessonSummaryRow& row)
{
    // The subject always comes first. Kind and groups are added only when they are non-empty, so a
    // row that has neither is named by its subject alone.
    QStringList parts{Utf8(row.Subject)};
    if (!row.Kind.empty())
        parts << Utf8(row.Kind);
    if (!row.Groups.empty())
        parts << QStringLiteral("гр. ") + Utf8(row.Groups);
    return parts.join(QStringLiteral(", "));
}

QString TakenText(const TTakenDay& day)
{
    return QStringLiteral("%1 — %2").arg(DateOf(day.Date), Utf8(day.Name));
}

// The lines that explain a row: what it is, its dates and the days that
// took a lesson; for the totals row, the semester's count.
QStringList DetailLines(const TLessonSummary& summary, int row)
{
    QStringList lines;
    // The valid rows are 0..Rows.size(). The last of these is the totals row that FillTable adds,
    // so any other index gives an empty list. An example is -1, which is what currentRow returns
    // when no row is current.
    if (row < 0 || row > static_cast<int>(summary.Rows.size()))
        return lines;
    // The index just past the summary's rows means the totals row. It shows the semester's count
    // and hours and no dates.
    if (row == static_cast<int>(summary.Rows.size())) {
        lines << QStringLiteral("Всего: %1, %2 ч.").arg(LessonsText(summary.Count)).arg(summary.Hours);
        return lines;
    }
    const TLessonSummaryRow& r = summary.Rows[static_cast<size_t>(row)];
    lines << QStringLiteral("%1: %2, %3 ч.").arg(RowName(r), LessonsText(r.Count)).arg(r.Hours);
    for (const TCivilDate& d : r.Dates)
        lines << DateOf(d);
    // The "Выпали:" heading appears only when at least one holiday took a lesson of this row.
    if (!r.Taken.empty()) {
        lines << QStringLiteral("Выпали:");
        for (const TTakenDay& d : r.Taken)
            lines << TakenText(d);
    }
    return lines;
}

// `words` joined by `separator` into lines no wider than `width`.
QStringList Wrap(const platform::Canvas& c, const QStringList& words, const QString& separator, int width)
{
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < words.size(); ++i) {
        // Each word except the last carries the separator, so the separator stays at the end of a
        // line when the line breaks after that word.
        const QString piece = words[i] + (i + 1 < words.size() ? separator : QString());
        // The width is measured against the trimmed piece, so a trailing space never forces a
        // break. The test is skipped while the line is empty, so a word wider than `width` still
        // gets a line of its own and never produces an empty line.
        if (!line.isEmpty() && c.TextWidth(line + piece.trimmed()) > width) {
            lines << line.trimmed();
            line.clear();
        }
        line += piece;
    }
    // Empty `words` give no lines at all.
    if (!line.trimmed().isEmpty())
        lines << line.trimmed();
    return lines;
}

}  // namespace

void DrawSemesterLessons(platform::Canvas& c, int width, int height, const QString& title,
                         const TLessonSummary& summary)
{
    // The line spacing comes from the device's vertical DPI, with 96 when the canvas has no
    // device. At 96 the indent is 24.
    const int dpi = c.Device() ? c.Device()->logicalDpiY() : 96;
    const int indent = dpi / 4;  // a quarter inch for the dates under their row
    c.SetFontName(QString::fromLatin1(kFace));
    c.SetFontColor(Qt::black);
    c.SetBrushStyle(platform::BrushStyle::Clear);

    // One line of the page: its text, its indent and whether it is bold.
    struct Line {
        QString Text;
        int Indent = 0;
        bool Bold = false;
    };
    // Builds every line at one size. The font size is set first because Wrap measures with the
    // canvas's current font, so the breaks change with the size. Each row gets a bold heading,
    // then its indented dates, then the days that took a lesson. The bold totals line comes last.
    const auto layout = [&](int points) {
        c.SetFontSize(points);
        std::vector<Line> lines;
        for (const TLessonSummaryRow& row : summary.Rows) {
            lines.push_back({QStringLiteral("%1 — %2, %3 ч.").arg(RowName(row), LessonsText(row.Count)).arg(row.Hours),
                             0, true});
            QStringList dates;
            for (const TCivilDate& d : row.Dates)
                dates << DateOf(d);
            for (const QString& l : Wrap(c, dates, QStringLiteral(", "), width - indent))
                lines.push_back({l, indent, false});
            if (!row.Taken.empty()) {
                QStringList taken;
                for (const TTakenDay& d : row.Taken)
                    taken << TakenText(d);
                const QStringList wrapped =
                    Wrap(c, taken, QStringLiteral("; "), width - indent - c.TextWidth(QStringLiteral("Выпали: ")));
                for (qsizetype i = 0; i < wrapped.size(); ++i)
                    lines.push_back({(i == 0 ? QStringLiteral("Выпали: ") : QString()) + wrapped[i], indent, false});
            }
        }
        lines.push_back({QStringLiteral("Всего: %1, %2 ч.").arg(LessonsText(summary.Count)).arg(summary.Hours), 0,
                         true});
        return lines;
    };

    // The title is drawn once, bold, at kMaxPoints + 3 = 14 points, and it does not shrink. Its
    // height is taken here, before layout changes the font size.
    c.SetFontSize(kMaxPoints + 3);
    c.SetFontBold(true);
    const int titleHeight = c.TextHeight(title);
    c.TextOut(0, 0, title);
    c.SetFontBold(false);

    int points = kMaxPoints;
    std::vector<Line> lines = layout(points);
    // The check uses the line height of the size that the last layout set. The title, plus one
    // line height per line, plus one more line, must fit `height`. For example, a title of 20 with
    // lines of 15 and 30 lines needs 20 + 15 * 31 = 485.
    const auto fits = [&] {
        return titleHeight + c.TextHeight(QStringLiteral("1")) * (static_cast<int>(lines.size()) + 1) <= height;
    };
    // Every smaller size lays the text out again, because the wrapping and so the number of lines
    // depend on the size.
    while (points > kMinPoints && !fits()) {
        --points;
        lines = layout(points);
    }
    const int lineHeight = c.TextHeight(QStringLiteral("1"));
    // The first line starts half a line below the title.
    int y = titleHeight + lineHeight / 2;
    for (const Line& line : lines) {
        if (y + lineHeight > height)
            break;  // the smallest font and still too many: the page ends here
        c.SetFontBold(line.Bold);
        c.TextOut(line.Indent, y, line.Text);
        y += lineHeight;
    }
    // The canvas is left non-bold, whatever the last line was.
    c.SetFontBold(false);
}

TSemesterLessonsWindow::TSemesterLessonsWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    ui = std::make_unique<Ui::TSemesterLessonsWindow>();
    ui->setupUi(this);
    platform::RepaintOnlyWhenActivationShows(this);
    // Both tables are read-only and select whole rows. Moving the current cell in either one
    // refreshes the detail list.
    for (QTableWidget* table : {ui->TblAutumn, ui->TblSpring}) {
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->horizontalHeader()->setStretchLastSection(false);
        connect(table, &QTableWidget::currentCellChanged, this, &TSemesterLessonsWindow::ShowDetail);
    }
    // Switching tabs refreshes the list too, because ShowDetail reads whichever table is shown.
    connect(ui->TabSemesters, &QTabWidget::currentChanged, this, &TSemesterLessonsWindow::ShowDetail);
    connect(ui->BtnCopy, &QPushButton::clicked, this, &TSemesterLessonsWindow::CopyClick);
    connect(ui->BtnPrint, &QPushButton::clicked, this, &TSemesterLessonsWindow::PrintClick);
    connect(ui->BtnClose, &QPushButton::clicked, this, &QWidget::close);
}

TSemesterLessonsWindow::~TSemesterLessonsWindow() = default;

void TSemesterLessonsWindow::ShowYear(const LessonsYear& year, TDaySemester shown)
{
    // Without a timetable, an empty one for the same start year fills the tables, so only the zero
    // totals rows show. The source line that SetYear wrote is then replaced by the error. When
    // there is a timetable, its warnings go under the source line, one per line.
    SetYear(year.Timetable ? *year.Timetable : EmptyTimetable(year.StartYear), year.Calendar, year.HolidaySource);
    if (!year.Timetable)
        ui->LblSource->setText(year.TimetableError);
    else if (!year.Warnings.isEmpty())
        ui->LblSource->setText(ui->LblSource->text() + QLatin1Char('\n') + year.Warnings.join(QLatin1Char('\n')));
    // The tab is chosen before the window appears. ShowYear then gives focus to that tab's table,
    // so the arrow keys move through its rows straight away.
    SetShownSemester(shown);
    show();
    raise();
    activateWindow();
    ShownTable()->setFocus();
}

void TSemesterLessonsWindow::SetYear(const TTimetable& timetable, const TTeachingCalendar& calendar,
                                     const QString& source)
{
    startYear_ = timetable.StartYear;
    // The year built from the calendar's two semesters is used only for the captions.
    const TAcademicYear year(timetable.StartYear, calendar.First, calendar.Second);
    ui->LblYear->setText(QStringLiteral("Учебный год ") + Utf8(AcademicYearText(year.StartYear())));
    ui->LblAutumn->setText(Utf8(SemesterHeaderText(TDaySemester::First, year.Span(TDaySemester::First))));
    ui->LblSpring->setText(Utf8(SemesterHeaderText(TDaySemester::Second, year.Span(TDaySemester::Second))));
    ui->LblSource->setText(QStringLiteral("Праздники: ") + source);
    // Both summaries are stored before the tables are filled. FillTable's setCurrentCell can emit
    // currentCellChanged, and ShowDetail then reads summaries_ through Shown().
    summaries_[0] = SemesterLessons(timetable, TDaySemester::First, calendar);
    summaries_[1] = SemesterLessons(timetable, TDaySemester::Second, calendar);
    FillTable(ui->TblAutumn, summaries_[0]);
    FillTable(ui->TblSpring, summaries_[1]);
    // This covers the case where the current cell stayed the same, so no signal refreshed the
    // list.
    ShowDetail();
}

void TSemesterLessonsWindow::SetShownSemester(TDaySemester semester)
{
    // Any semester other than Second shows the autumn tab.
    ui->TabSemesters->setCurrentIndex(semester == TDaySemester::Second ? 1 : 0);
}

void TSemesterLessonsWindow::FillTable(QTableWidget* table, const TLessonSummary& summary)
{
    const int rows = static_cast<int>(summary.Rows.size());
    // The columns' widths follow their contents; measured once the table
    // is full, not again after every heading and cell.
    QHeaderView* heads = table->horizontalHeader();
    heads->setSectionResizeMode(QHeaderView::Interactive);
    // clear drops the items and the headings. The extra row holds the totals.
    table->clear();
    table->setRowCount(rows + 1);
    table->setColumnCount(5);
    QStringList labels;
    for (const char* head : kHeads)
        labels << QString::fromUtf8(head);
    table->setHorizontalHeaderLabels(labels);
    // Every cell, including those of the totals row, carries its row's detail lines as a tooltip.
    // `r` is the same index that DetailLines checks.
    const auto put = [&](int r, int c, const QString& text, bool number, bool bold) {
        auto* item = new QTableWidgetItem(text);
        if (number)
            item->setTextAlignment(Qt::AlignCenter);
        if (bold) {
            QFont font = item->font();
            font.setBold(true);
            item->setFont(font);
        }
        item->setToolTip(DetailLines(summary, r).join(QLatin1Char('\n')));
        table->setItem(r, c, item);
    };
    for (int r = 0; r < rows; ++r) {
        const TLessonSummaryRow& row = summary.Rows[static_cast<size_t>(r)];
        put(r, 0, Utf8(row.Subject), false, false);
        put(r, 1, Utf8(row.Kind), false, false);
        put(r, 2, Utf8(row.Groups), false, false);
        put(r, 3, QString::number(row.Count), true, false);
        put(r, 4, QString::number(row.Hours), true, false);
    }
    // The totals row sits at index `rows` and is bold, with blank kind and group cells.
    put(rows, 0, QStringLiteral("Всего"), false, true);
    put(rows, 1, QString(), false, true);
    put(rows, 2, QString(), false, true);
    put(rows, 3, QString::number(summary.Count), true, true);
    put(rows, 4, QString::number(summary.Hours), true, true);
    heads->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The first row becomes current. For a semester with no lessons, that row is the totals row.
    table->setCurrentCell(0, 0);
}

void TSemesterLessonsWindow::ShowDetail()
{
    ui->LstDetail->clear();
    // A table with no current row gives an empty list.
    ui->LstDetail->addItems(DetailLines(Shown(), ShownTable()->currentRow()));
}

const TLessonSummary& TSemesterLessonsWindow::Shown() const
{
    // Any tab index other than 1 means autumn, the same choice that ShownTable makes.
    return summaries_[ui->TabSemesters->currentIndex() == 1 ? 1 : 0];
}

QTableWidget* TSemesterLessonsWindow::ShownTable() const
{
    return ui->TabSemesters->currentIndex() == 1 ? ui->TblSpring : ui->TblAutumn;
}

QString TSemesterLessonsWindow::CopyText() const
{
    return Utf8(SemesterLessonsText(Shown()));
}

void TSemesterLessonsWindow::CopyClick()
{
    QGuiApplication::clipboard()->setText(CopyText());
}

void TSemesterLessonsWindow::PrintClick()
{
    platform::Printer& printer = platform::DefaultPrinter();
    // Cancelling the print dialog leaves without starting a document.
    if (!platform::Dialogs().Print(printer.QtPrinter(), this))
        return;
    // When the document cannot start, its failure is shown, nothing is drawn, and EndDoc is not
    // called.
    if (const platform::Result<> started = printer.BeginDoc(); !started) {
        platform::ShowFailure(started.Text());
        return;
    }
    const TLessonSummary& summary = Shown();
    // The title takes the semester and the year from the shown summary itself.
    const QString title = QStringLiteral("Занятия: %1 семестр %2")
                              .arg(QString::fromUtf8(SemesterName(summary.Semester)),
                                   Utf8(AcademicYearText(summary.StartYear)));
    // The whole semester goes onto a single page of the printer's page size.
    DrawSemesterLessons(printer.Canvas(), printer.PageWidth(), printer.PageHeight(), title, summary);
    if (const platform::Result<> ended = printer.EndDoc(); !ended)
        platform::ShowFailure(ended.Text());
}

void TSemesterLessonsWindow::keyPressEvent(QKeyEvent* event)
{
    // Only a bare Esc closes the window. Esc with a modifier, and every other key, go on to
    // QWidget.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
