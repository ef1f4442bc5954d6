// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/WallPlanner.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QBuffer>
#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "model/AcademicPlan.h"
#include "model/DayStatus.h"
#include "model/YearNotes.h"
#include "platform/Canvas.h"
#include "platform/Dialogs.h"
#include "platform/Environment.h"
#include "platform/Files.h"
#include "platform/HolidayMarks.h"
#include "platform/NoteFile.h"
#include "platform/TimetableFiles.h"

namespace {

const char* const kFace = "Arial";
const char* const kMonthNames[13] = {"",     "Январь", "Февраль",  "Март",    "Апрель", "Май",    "Июнь",
                                     "Июль", "Август", "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
const char* const kDayHeads[7] = {"Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"};
const char* const kEmptyNote = "(пусто)";
const char* const kUnreadableNote = "(не читается)";
// Marks a working weekend day after its number.
const char* const kWorkingMark = "р";

// Dots per inch of the PDF file, as a high-resolution printer draws.
constexpr int kPdfResolution = 1200;

// Points of the texts; none below kMinPoints.
constexpr int kTitlePoints = 12;
constexpr int kHeadPoints = 9;
constexpr int kMaxBodyPoints = 10;
constexpr int kMinPoints = 7;

const QColor kStudy1(0xD6, 0xE6, 0xF8);   // study week 1: light blue
const QColor kStudy2(0xFA, 0xE3, 0xB8);   // study week 2: light amber
const QColor kWeekend(0xC4, 0xC4, 0xC4);  // Saturday, Sunday
const QColor kHolidayFill(0xF7, 0xC4, 0xC4);
const QColor kHolidayText(0xC0, 0x00, 0x00);
const QColor kHeadFill(0xEC, 0xEC, 0xEC);
const QColor kGridLine(0x8C, 0x8C, 0x8C);
const QColor kOutsideText(0x90, 0x90, 0x90);  // days outside the academic year

// Lengths of the page in device units of a resolution.
struct Units {
    int Dpi = 96;
    int Mm(double mm) const { return std::max(1, static_cast<int>(mm * Dpi / 25.4 + 0.5)); }
};

QString Utf8(const std::string& s)
{
    return QString::fromStdString(s);
}

// `text`, cut with "…" to `width` in the canvas's current font.
QString Fit(const platform::Canvas& canvas, const QString& text, int width)
{
    if (canvas.TextWidth(text) <= width)
        return text;
    const QString ellipsis = QStringLiteral("…");
    qsizetype low = 0;             // fits
    qsizetype high = text.size();  // does not fit
    while (high - low > 1) {
        const qsizetype mid = (low + high) / 2;
        if (canvas.TextWidth(text.left(mid) + ellipsis) <= width)
            low = mid;
        else
            high = mid;
    }
    return low == 0 ? (canvas.TextWidth(ellipsis) <= width ? ellipsis : QString())
                    : text.left(low).trimmed() + ellipsis;
}

bool InYear(const TCivilDate& date, const TAcademicYear& year)
{
    return date >= year.FirstDate() && date <= year.LastDate();
}

QString ShortDate(const TCivilDate& d)
{
    return QStringLiteral("%1.%2").arg(d.Day, 2, 10, QLatin1Char('0')).arg(d.Month, 2, 10, QLatin1Char('0'));
}

const QColor* StudyTint(int32_t studyWeek)
{
    if (studyWeek == 1)
        return &kStudy1;
    if (studyWeek == 2)
        return &kStudy2;
    return nullptr;
}

void Fill(platform::Canvas& c, const QColor& color, int left, int top, int right, int bottom)
{
    c.SetBrushColor(color);
    c.FillRect(left, top, right, bottom);
    c.SetBrushStyle(platform::BrushStyle::Clear);
}

void Line(platform::Canvas& c, int x1, int y1, int x2, int y2)
{
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
}

// One item of the legend: a swatch (when it has a colour) and its text.
struct LegendItem {
    std::optional<QColor> Swatch;
    QString Sample;  // drawn on the swatch
    QColor SampleColor = Qt::black;
    bool Dot = false;
    QString Text;
};

}  // namespace

std::vector<PlannerNote> ReadPlannerNotes(const QString& dataDir, int32_t startYear)
{
    std::vector<PlannerNote> notes;
    const TAcademicYear year(startYear, TSemester{}, TSemester{});
    const std::string dir = dataDir.toStdString();
    // 31 August of startYear+1 ends the loop; it lies below the last year.
    for (TCivilDate d = year.FirstDate(); d <= year.LastDate(); Advance(d)) {
        const QString path =
            QString::fromStdString(NotePath(dir, IntToStr(d.Year), IntToStr(d.Month), IntToStr(d.Day)));
        QByteArray bytes;
        const platform::ListedNote found = platform::ReadListedNoteBytes(path, bytes);
        if (found != platform::ListedNote::Missing) {
            QString line;
            if (found == platform::ListedNote::Unreadable) {
                line = QString::fromUtf8(kUnreadableNote);
            } else {
                line = platform::NoteSummaryOfBytes(bytes);
                if (line.isEmpty())
                    line = QString::fromUtf8(kEmptyNote);
            }
            notes.push_back({d, line});
        }
    }
    return notes;
}

WallPlannerContent LoadWallPlanner(int32_t startYear, const QString& dataDir, const TSemester& first,
                                   const TSemester& second, bool markHolidays, QStringList* warnings)
{
    WallPlannerContent content;
    content.StartYear = std::clamp(startYear, LowestAcademicYear, HighestAcademicYear);
    content.First = first;
    content.Second = second;
    platform::HolidayMarks marks =
        platform::LoadHolidayMarks(dataDir, content.StartYear, content.StartYear + 1, markHolidays);
    content.Classify = marks.Classify;
    content.HolidaySource = marks.Source;
    if (warnings)
        *warnings << marks.Warnings;
    // The lessons follow the same marks: a holiday holds none.
    const platform::TimetableLoad timetable = platform::LoadTimetable(dataDir, content.StartYear);
    if (timetable.Timetable) {
        const TTeachingCalendar calendar{first, second, marks.Classify, marks.Follows};
        content.Lessons = LessonCounts(*timetable.Timetable, calendar);
    } else if (warnings) {
        *warnings << timetable.Error;
    }
    content.Notes = ReadPlannerNotes(dataDir, content.StartYear);
    content.PrintDate = platform::Now().date();
    return content;
}

namespace {

// The page's edges and the lengths that every part of it uses.
struct PageFrame {
    Units U;
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Pad = 0;    // between a cell's edge and its text
    int Thin = 0;   // grid lines
    int Thick = 0;  // the lines between months
    int Gap = 0;    // between the texts of the header and of the legend
    int Dot = 0;    // the mark of a day with a note
    int Width() const { return Right - Left; }
};

PageFrame FrameOf(const Units& u, int width, int height)
{
    PageFrame f;
    f.U = u;
    // A wide pen is centred on its line: a millimetre in from every edge
    // keeps it on the page.
    f.Left = u.Mm(1);
    f.Top = u.Mm(1);
    f.Right = width - u.Mm(1);
    f.Bottom = height - u.Mm(1);
    f.Pad = u.Mm(1);
    f.Thin = u.Mm(0.12);
    f.Thick = u.Mm(0.45);
    f.Gap = u.Mm(6);
    f.Dot = std::max(u.Mm(1.2), 2);
    return f;
}

// The rows of the grid and of the notes beside it: a head row (0) and the
// week rows (1..), sharing the height between Top and Bottom.
struct GridRows {
    int Top = 0;
    int Bottom = 0;
    int Lines = 0;       // the head row and the week rows
    int Body = 0;        // points of the rows' texts
    int TextHeight = 0;  // of a line in Body points
    int RowTop(int i) const { return Top + static_cast<int>(static_cast<int64_t>(i) * (Bottom - Top) / Lines); }
    // A text is centred in its row, or at the row's top when it is higher.
    int TextTop(int i) const { return RowTop(i) + std::max(0, (RowTop(i + 1) - RowTop(i) - TextHeight) / 2); }
};

// The columns of the grid, left to right: the row's labels, then the days.
struct GridColumns {
    int Month = 0;
    int Semester = 0;
    int Week = 0;
    int Study = 0;
    int DaysLeft = 0;
    int Day = 0;
    int NotesGap = 0;  // between the grid and the notes
    int DayX(int d) const { return DaysLeft + d * Day; }
    int Right() const { return DayX(7); }
};

// The title and the two semesters, on one line when they fit; returns the
// header's bottom.
int DrawHeader(platform::Canvas& c, const PageFrame& f, const TAcademicYear& year)
{
    const QString title = QStringLiteral("Учебный год ") + Utf8(AcademicYearText(year.StartYear()));
    const QString autumn = Utf8(SemesterHeaderText(TDaySemester::First, year.Span(TDaySemester::First)));
    const QString spring = Utf8(SemesterHeaderText(TDaySemester::Second, year.Span(TDaySemester::Second)));
    c.SetFontSize(kTitlePoints);
    c.SetFontBold(true);
    const int titleWidth = c.TextWidth(title);
    const int titleHeight = c.TextHeight(title);
    c.TextOut(f.Left, f.Top, title);
    c.SetFontBold(false);
    int headPoints = kHeadPoints;
    c.SetFontSize(headPoints);
    int headerBottom = f.Top + titleHeight;
    if (titleWidth + f.Gap + c.TextWidth(autumn) + f.Gap + c.TextWidth(spring) <= f.Width()) {
        const int y = f.Top + titleHeight - c.TextHeight(autumn);
        const int x = f.Left + titleWidth + f.Gap;
        c.TextOut(x, y, autumn);
        c.TextOut(x + c.TextWidth(autumn) + f.Gap, y, spring);
    } else {
        // Below the title: side by side, or one under the other, smaller
        // down to the smallest size, cut where even that is too wide.
        while (headPoints > kMinPoints && c.TextWidth(autumn) > f.Width()) {
            --headPoints;
            c.SetFontSize(headPoints);
        }
        int y = headerBottom;
        if (c.TextWidth(autumn) + f.Gap + c.TextWidth(spring) <= f.Width()) {
            c.TextOut(f.Left, y, autumn);
            c.TextOut(f.Left + c.TextWidth(autumn) + f.Gap, y, spring);
            y += c.TextHeight(autumn);
        } else {
            c.TextOut(f.Left, y, Fit(c, autumn, f.Width()));
            y += c.TextHeight(autumn);
            c.TextOut(f.Left, y, Fit(c, spring, f.Width()));
            y += c.TextHeight(spring);
        }
        headerBottom = y;
    }
    return headerBottom;
}

// The footer at the page's bottom: the print date and the holiday source,
// then the legend above it; returns the legend's top.
int DrawLegend(platform::Canvas& c, const PageFrame& f, const WallPlannerContent& content)
{
    c.SetFontSize(kMinPoints);
    const int smallHeight = c.TextHeight(QStringLiteral("1"));
    const QString footer =
        QStringLiteral("Напечатано %1.  Праздники: %2")
            .arg(content.PrintDate.toString(QStringLiteral("dd.MM.yyyy")),
                 content.HolidaySource.isEmpty() ? QStringLiteral("не отмечаются") : content.HolidaySource);
    // Wrapped at spaces rather than cut: a user's holiday file has a long
    // path, and the decree's name after it must stay on the page.  A word
    // wider than the line (a path without spaces) is the one thing cut.
    QStringList footerLines;
    for (const QString& word : footer.split(QLatin1Char(' '))) {
        const QString joined = footerLines.isEmpty() ? word : footerLines.back() + QLatin1Char(' ') + word;
        if (!footerLines.isEmpty() && c.TextWidth(joined) <= f.Width())
            footerLines.back() = joined;
        else
            footerLines << word;
    }
    const int footerTop = f.Bottom - static_cast<int>(footerLines.size()) * smallHeight;
    for (qsizetype i = 0; i < footerLines.size(); ++i)
        c.TextOut(f.Left, footerTop + static_cast<int>(i) * smallHeight, Fit(c, footerLines[i], f.Width()));

    std::vector<LegendItem> legend;
    legend.push_back({kStudy1, {}, Qt::black, false, QStringLiteral("учебная неделя 1")});
    legend.push_back({kStudy2, {}, Qt::black, false, QStringLiteral("учебная неделя 2")});
    legend.push_back({kWeekend, {}, Qt::black, false, QStringLiteral("выходной")});
    // Red days and working-day marks are explained only where the page has them.
    if (content.Classify) {
        legend.push_back({kHolidayFill, QStringLiteral("23"), kHolidayText, false,
                          QStringLiteral("праздник, перенесённый выходной")});
        legend.push_back({std::nullopt, QString(), Qt::black, false,
                          QStringLiteral("%1 — рабочий день в выходной").arg(QString::fromUtf8(kWorkingMark))});
    }
    legend.push_back({std::nullopt, QString(), Qt::black, true, QStringLiteral("заметка")});
    if (!content.Lessons.empty())
        legend.push_back({std::nullopt, QString(), Qt::black, false, QStringLiteral("3 — занятий в день")});
    legend.push_back({std::nullopt, QString(), Qt::black, false,
                      QStringLiteral("Нед. — неделя семестра, Уч. — учебная неделя")});
    const int swatch = c.TextWidth(QStringLiteral("23")) + 2 * f.Pad;
    const int dot = f.Dot;
    const auto itemWidth = [&](const LegendItem& item) {
        return (item.Swatch || item.Dot ? (item.Swatch ? swatch : dot) + f.Pad : 0) + c.TextWidth(item.Text);
    };
    // Flowed into as many lines as the width needs.
    std::vector<std::vector<const LegendItem*>> legendLines(1);
    int lineWidth = 0;
    for (const LegendItem& item : legend) {
        const int w = itemWidth(item);
        if (!legendLines.back().empty() && lineWidth + f.Gap + w > f.Width()) {
            legendLines.emplace_back();
            lineWidth = 0;
        }
        lineWidth += (legendLines.back().empty() ? 0 : f.Gap) + w;
        legendLines.back().push_back(&item);
    }
    const int legendTop = footerTop - f.U.Mm(1) - static_cast<int>(legendLines.size()) * smallHeight;
    for (size_t i = 0; i < legendLines.size(); ++i) {
        int x = f.Left;
        const int y = legendTop + static_cast<int>(i) * smallHeight;
        for (const LegendItem* item : legendLines[i]) {
            if (item->Swatch) {
                Fill(c, *item->Swatch, x, y, x + swatch, y + smallHeight);
                if (!item->Sample.isEmpty()) {
                    c.SetFontColor(item->SampleColor);
                    c.SetFontBold(true);
                    c.TextOut(x + f.Pad, y, item->Sample);
                    c.SetFontBold(false);
                    c.SetFontColor(Qt::black);
                }
                x += swatch + f.Pad;
            } else if (item->Dot) {
                c.SetBrushColor(Qt::black);
                c.SetPenStyle(platform::PenStyle::Clear);
                c.Ellipse(x, y + (smallHeight - dot) / 2, x + dot, y + (smallHeight - dot) / 2 + dot);
                c.SetPenStyle(platform::PenStyle::Solid);
                c.SetBrushStyle(platform::BrushStyle::Clear);
                x += dot + f.Pad;
            }
            c.TextOut(x, y, item->Text);
            x += c.TextWidth(item->Text) + f.Gap;
        }
    }
    return legendTop;
}

// The rows between `top` and `bottom`, and the body font: the largest size
// up to kMaxBodyPoints whose line fits a row, never below kMinPoints.  The
// canvas keeps that size.
GridRows PlaceRows(platform::Canvas& c, int top, int bottom, size_t weekRows)
{
    GridRows g;
    g.Top = top;
    g.Bottom = bottom;
    g.Lines = static_cast<int>(weekRows) + 1;
    const int rowHeight = (g.Bottom - g.Top) / g.Lines;
    g.Body = kMaxBodyPoints;
    c.SetFontSize(g.Body);
    while (g.Body > kMinPoints && c.TextHeight(QStringLiteral("1")) > rowHeight) {
        --g.Body;
        c.SetFontSize(g.Body);
    }
    g.TextHeight = c.TextHeight(QStringLiteral("1"));
    return g;
}

// The widths of the grid's columns in the body font: the labels as wide as
// their widest text, the days 11 mm or as narrow as the notes need, down to
// a day's widest number.
GridColumns MeasureColumns(platform::Canvas& c, const PageFrame& f, const WallPlannerContent& content)
{
    const Units& u = f.U;
    const int pad = f.Pad;
    GridColumns col;
    // The month names and the head row are bold.
    c.SetFontBold(true);
    int monthWidth = c.TextWidth(QStringLiteral("Месяц"));
    for (int m = 1; m <= 12; ++m)
        monthWidth = std::max(monthWidth, c.TextWidth(QString::fromUtf8(kMonthNames[m])));
    col.Month = monthWidth + 2 * pad;
    const int semHead = c.TextWidth(QStringLiteral("Семестр"));
    const int weekHead = c.TextWidth(QStringLiteral("Нед."));
    const int studyHead = c.TextWidth(QStringLiteral("Уч."));
    c.SetFontBold(false);
    col.Semester = std::max(c.TextWidth(QStringLiteral("весенний")), semHead) + 2 * pad;
    col.Week = std::max(c.TextWidth(QStringLiteral("19")), weekHead) + 2 * pad;
    col.Study = std::max(c.TextWidth(QStringLiteral("2")), studyHead) + 2 * pad;
    const int labels = col.Month + col.Semester + col.Week + col.Study;
    col.NotesGap = u.Mm(3);
    const int minNumber =
        c.TextWidth(QStringLiteral("31 ") + QString::fromUtf8(kWorkingMark)) + f.Dot + 3 * pad;
    // Room for a day's lesson figure, where there are lessons.
    const int lessonsWidth = content.Lessons.empty() ? 0 : c.TextWidth(QStringLiteral("8")) + pad;
    const int minDay = minNumber + lessonsWidth;
    col.Day = std::max(u.Mm(11), minDay);
    // The notes keep at least 50 mm while the days can give way.
    if (f.Width() - labels - 7 * col.Day - col.NotesGap < u.Mm(50))
        col.Day = std::max(minDay, (f.Width() - labels - col.NotesGap - u.Mm(50)) / 7);
    col.DaysLeft = f.Left + labels;
    return col;
}

// The grid's head row and its week rows: each row's labels, tinted by its
// study week, and its seven days with their marks, note dots and lesson
// figures.
void DrawRows(platform::Canvas& c, const PageFrame& f, const GridRows& g, const GridColumns& col,
              const TAcademicYear& year, const std::vector<TWeekRow>& rows, const WallPlannerContent& content)
{
    const int left = f.Left;
    const int pad = f.Pad;
    const int dot = f.Dot;

    // head row
    Fill(c, kHeadFill, left, g.RowTop(0), col.Right(), g.RowTop(1));
    c.SetFontBold(true);
    {
        int x = left;
        const std::pair<const char*, int> heads[] = {
            {"Месяц", col.Month}, {"Семестр", col.Semester}, {"Нед.", col.Week}, {"Уч.", col.Study}};
        for (const auto& [text, w] : heads) {
            c.TextOut(x + pad, g.TextTop(0), QString::fromUtf8(text));
            x += w;
        }
        for (int d = 0; d < 7; ++d)
            c.TextOut(col.DayX(d) + pad, g.TextTop(0), QString::fromUtf8(kDayHeads[d]));
    }
    c.SetFontBold(false);

    // Which row names a month: the row of its 1st, or the next one when
    // the 1st falls on a weekend.
    std::vector<int> monthOfRow(rows.size(), 0);
    for (size_t r = 0; r < rows.size(); ++r)
        for (int d = 0; d < 7; ++d) {
            const TCivilDate& date = rows[r].Dates[d];
            if (date.Day != 1 || !InYear(date, year))
                continue;
            const size_t at = d >= 5 && r + 1 < rows.size() ? r + 1 : r;
            monthOfRow[at] = date.Month;
        }

    std::vector<bool> noted(rows.size() * 7, false);
    for (size_t r = 0; r < rows.size(); ++r)
        for (int d = 0; d < 7; ++d)
            noted[r * 7 + d] = std::any_of(content.Notes.begin(), content.Notes.end(),
                                           [&](const PlannerNote& n) { return n.Date == rows[r].Dates[d]; });

    for (size_t r = 0; r < rows.size(); ++r) {
        const TWeekRow& row = rows[r];
        const int i = static_cast<int>(r) + 1;
        const int y0 = g.RowTop(i);
        const int y1 = g.RowTop(i + 1);
        const int ty = g.TextTop(i);
        // The row's labels, tinted by its study week.
        if (const QColor* tint = StudyTint(row.Number.StudyWeek))
            Fill(c, *tint, left + col.Month, y0, col.DaysLeft, y1);
        if (monthOfRow[r] != 0) {
            c.SetFontBold(true);
            c.TextOut(left + pad, ty, QString::fromUtf8(kMonthNames[monthOfRow[r]]));
            c.SetFontBold(false);
        }
        if (row.Number.Semester != TDaySemester::None) {
            int x = left + col.Month;
            c.TextOut(x + pad, ty,
                      row.Number.Semester == TDaySemester::First ? QStringLiteral("осенний")
                                                                 : QStringLiteral("весенний"));
            x += col.Semester;
            c.TextOut(x + pad, ty, QString::number(row.Number.SemWeek));
            x += col.Week;
            if (row.Number.StudyWeek > 0)
                c.TextOut(x + pad, ty, QString::number(row.Number.StudyWeek));
        }
        for (int d = 0; d < 7; ++d) {
            const TCivilDate& date = row.Dates[d];
            const int x0 = col.DayX(d);
            const int x1 = col.DayX(d + 1);
            QString text = QString::number(date.Day);
            if (!InYear(date, year)) {
                c.SetFontColor(kOutsideText);
                c.TextOut(x0 + pad, ty, text);
                c.SetFontColor(Qt::black);
                continue;
            }
            std::string name;
            const TDayClass kind = content.Classify ? content.Classify(date.Year, date.Month, date.Day, &name)
                                                    : TDayClass::Ordinary;
            const bool off = kind == TDayClass::Holiday || kind == TDayClass::DayOff;
            const bool weekend = d >= 5 && kind != TDayClass::WorkingWeekend;
            if (off)
                Fill(c, kHolidayFill, x0, y0, x1, y1);
            else if (weekend)
                Fill(c, kWeekend, x0, y0, x1, y1);
            else if (const QColor* tint = StudyTint(row.Numbers[d].StudyWeek))
                Fill(c, *tint, x0, y0, x1, y1);
            if (kind == TDayClass::WorkingWeekend)
                text += QLatin1Char(' ') + QString::fromUtf8(kWorkingMark);
            if (off) {
                c.SetFontColor(kHolidayText);
                c.SetFontBold(true);
            }
            c.TextOut(x0 + pad, ty, text);
            c.SetFontColor(Qt::black);
            c.SetFontBold(false);
            if (noted[r * 7 + static_cast<size_t>(d)]) {
                const int size = std::min(dot, std::max(2, y1 - y0 - 2));
                const int dy = y0 + (y1 - y0 - size) / 2;
                c.SetBrushColor(Qt::black);
                c.SetPenStyle(platform::PenStyle::Clear);
                c.Ellipse(x1 - pad - size, dy, x1 - pad, dy + size);
                c.SetPenStyle(platform::PenStyle::Solid);
                c.SetBrushStyle(platform::BrushStyle::Clear);
            }
            if (const auto lessons = content.Lessons.find(date); lessons != content.Lessons.end()) {
                // Left of the note's dot, in the body font's smallest size.
                const QString figure = QString::number(lessons->second);
                c.SetFontSize(kMinPoints);
                const int fx = x1 - pad - dot - pad - c.TextWidth(figure);
                const int fy = y1 - c.TextHeight(figure);
                c.SetFontBold(true);
                c.TextOut(fx, std::max(y0, fy), figure);
                c.SetFontBold(false);
                c.SetFontSize(g.Body);
            }
        }
    }
}

// The grid's lines over the fills: every row, every column, and the thick
// step lines between the months.
void DrawGridLines(platform::Canvas& c, const PageFrame& f, const GridRows& g, const GridColumns& col,
                   const TAcademicYear& year, const std::vector<TWeekRow>& rows)
{
    const int left = f.Left;
    c.SetPenColor(kGridLine);
    c.SetPenWidth(f.Thin);
    for (int i = 1; i < g.Lines; ++i)
        Line(c, left, g.RowTop(i), col.Right(), g.RowTop(i));
    for (int x : {left + col.Month, left + col.Month + col.Semester, left + col.Month + col.Semester + col.Week})
        Line(c, x, g.RowTop(0), x, g.Bottom);
    for (int d = 0; d <= 7; ++d)
        Line(c, col.DayX(d), g.RowTop(0), col.DayX(d), g.Bottom);
    // Months apart: a thick step line before every 1st but the first.
    c.SetPenColor(Qt::black);
    c.SetPenWidth(f.Thick);
    for (size_t r = 0; r < rows.size(); ++r)
        for (int d = 0; d < 7; ++d) {
            const TCivilDate& date = rows[r].Dates[d];
            if (date.Day != 1 || !InYear(date, year) || date == year.FirstDate())
                continue;
            const int y0 = g.RowTop(static_cast<int>(r) + 1);
            const int y1 = g.RowTop(static_cast<int>(r) + 2);
            Line(c, col.DayX(d), y0, col.DayX(7), y0);
            if (d > 0) {
                Line(c, col.DayX(d), y0, col.DayX(d), y1);
                Line(c, col.DayX(0), y1, col.DayX(d), y1);
            }
            // Through the month column too, above the row that names it.
            Line(c, left, g.RowTop(static_cast<int>(r) + (d >= 5 ? 2 : 1)), left + col.Month,
                 g.RowTop(static_cast<int>(r) + (d >= 5 ? 2 : 1)));
        }
    c.SetPenWidth(f.Thin);
    c.Rectangle(left, g.RowTop(0), col.Right(), g.Bottom);
}

// The notes from `notesLeft` to the page's right edge, one per row, in two
// columns when wide; the last row counts those that do not fit.
void DrawNotes(platform::Canvas& c, const PageFrame& f, const GridRows& g, int notesLeft, size_t weekRows,
               const std::vector<PlannerNote>& notes)
{
    const int pad = f.Pad;
    const int notesWidth = f.Right - notesLeft;
    const int columns = notesWidth >= f.U.Mm(120) ? 2 : 1;
    const int columnWidth = notesWidth / columns;
    Fill(c, kHeadFill, notesLeft, g.RowTop(0), f.Right, g.RowTop(1));
    c.SetFontBold(true);
    for (int k = 0; k < columns; ++k)
        c.TextOut(notesLeft + k * columnWidth + pad, g.TextTop(0),
                  k == 0 ? QStringLiteral("Заметки") : QStringLiteral("Заметки (продолжение)"));
    c.SetFontBold(false);
    const size_t room = static_cast<size_t>(columns) * weekRows;
    const size_t shown = notes.size() <= room ? notes.size() : room - 1;
    for (size_t n = 0; n < shown; ++n) {
        const int k = static_cast<int>(n / weekRows);
        const int i = static_cast<int>(n % weekRows) + 1;
        const PlannerNote& note = notes[n];
        const QString text = ShortDate(note.Date) + QStringLiteral("  ") + note.Line;
        c.TextOut(notesLeft + k * columnWidth + pad, g.TextTop(i), Fit(c, text, columnWidth - 2 * pad));
    }
    if (shown < notes.size()) {
        const int k = columns - 1;
        const int i = static_cast<int>(weekRows);
        c.SetFontBold(true);
        c.TextOut(notesLeft + k * columnWidth + pad, g.TextTop(i),
                  Utf8(NotesLeftText(static_cast<int32_t>(notes.size() - shown))));
        c.SetFontBold(false);
    }
    c.SetPenColor(kGridLine);
    for (int k = 1; k < columns; ++k)
        Line(c, notesLeft + k * columnWidth, g.RowTop(0), notesLeft + k * columnWidth, g.Bottom);
    c.Rectangle(notesLeft, g.RowTop(0), f.Right, g.Bottom);
}

}  // namespace

void DrawWallPlanner(platform::Canvas& c, int width, int height, const WallPlannerContent& content)
{
    const TAcademicYear year(content.StartYear, content.First, content.Second);
    const std::vector<TWeekRow> rows = year.WeekRows();
    const Units u{c.Device() ? c.Device()->logicalDpiY() : 96};

    c.SetFontName(QString::fromLatin1(kFace));
    c.SetFontBold(false);
    c.SetFontColor(Qt::black);
    c.SetPenStyle(platform::PenStyle::Solid);
    c.SetPenMode(platform::PenMode::Copy);
    c.SetPenColor(Qt::black);
    c.SetBrushStyle(platform::BrushStyle::Clear);

    const PageFrame frame = FrameOf(u, width, height);
    const int headerBottom = DrawHeader(c, frame, year);
    const int legendTop = DrawLegend(c, frame, content);
    // The grid fills the height between the header and the legend.
    const GridRows grid = PlaceRows(c, headerBottom + u.Mm(2), legendTop - u.Mm(1.5), rows.size());
    const GridColumns columns = MeasureColumns(c, frame, content);
    DrawRows(c, frame, grid, columns, year, rows, content);
    DrawGridLines(c, frame, grid, columns, year, rows);
    DrawNotes(c, frame, grid, columns.Right() + columns.NotesGap, rows.size(), content.Notes);
    c.SetPenColor(Qt::black);
    c.SetPenWidth(1);
}

void SetPlannerPage(QPrinter& printer)
{
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                      QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
}

platform::Result<> PrintWallPlanner(QPrinter& printer, const WallPlannerContent& content)
{
    platform::Canvas canvas;
    canvas.SetDevice(&printer);
    if (!canvas.Painter())
        return platform::Failure::WithMessage(QStringLiteral("печать не начинается"));
    DrawWallPlanner(canvas, printer.width(), printer.height(), content);
    canvas.End();
    return {};
}

QPrinter& PlannerPrinter()
{
    static QPrinter printer(QPrinter::HighResolution);
    static const bool set = (SetPlannerPage(printer), true);
    Q_UNUSED(set);
    return printer;
}

QString PlannerPdfName(int32_t startYear)
{
    // "2026/27" would name a folder: the file's name has a dash instead.
    QString name = QStringLiteral("Учебный год ") + Utf8(AcademicYearText(startYear)) + QStringLiteral(".pdf");
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir(folder).filePath(name);
}

platform::Result<bool> PrintAcademicYear(QWidget* parent, const WallPlannerContent& content)
{
    QPrinter& printer = PlannerPrinter();
    printer.setDocName(QStringLiteral("Учебный год ") + Utf8(AcademicYearText(content.StartYear)));
    // The print dialog makes its file name from the document's name in the
    // current folder; printing to a file is offered in the documents folder
    // under a name with no slash instead, unless the user chose another
    // name before.
    static QString offered;
    if (printer.outputFormat() == QPrinter::PdfFormat &&
        (printer.outputFileName().isEmpty() || printer.outputFileName() == offered)) {
        offered = PlannerPdfName(content.StartYear);
        const QString folder = QFileInfo(offered).absolutePath();
        if (!platform::FolderExists(folder))
            platform::CreateFolderPath(folder);
        printer.setOutputFileName(offered);
    }
    if (!platform::Dialogs().Print(printer, parent))
        return false;
    if (const platform::Result<> printed = PrintWallPlanner(printer, content); !printed)
        return printed.Error();
    return true;
}

platform::Result<> WriteAcademicYearPdf(const QString& path, int32_t startYear, const QString& dataDir,
                                        const TSemester& first, const TSemester& second, bool markHolidays,
                                        QStringList* warnings)
{
    using platform::Failure;
    if (startYear < LowestAcademicYear || startYear > HighestAcademicYear)
        return Failure::WithMessage(
            QStringLiteral("учебный год %1 вне пределов: от %2").arg(startYear).arg(LowestAcademicYear));
    const QFileInfo target(path);
    if (path.isEmpty() || target.isDir())
        return Failure(path, QStringLiteral("это не имя файла"));
    if (!target.absoluteDir().exists())
        return Failure(path, QStringLiteral("нет папки %1").arg(target.absolutePath()));
    const WallPlannerContent content =
        LoadWallPlanner(startYear, dataDir, first, second, markHolidays, warnings);
    // Drawn into memory first: only a complete document reaches the disk,
    // through the one writer that keeps the old file on any failure.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                      QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        pdf.setResolution(kPdfResolution);
        pdf.setTitle(QStringLiteral("Учебный год ") + Utf8(AcademicYearText(content.StartYear)));
        pdf.setCreator(QStringLiteral("Годник"));
        platform::Canvas canvas;
        canvas.SetDevice(&pdf);
        QPainter* painter = canvas.Painter();
        if (!painter)
            return Failure(path, QStringLiteral("страница не рисуется"));
        DrawWallPlanner(canvas, pdf.width(), pdf.height(), content);
        // The document is finished when the painter ends; a complete one
        // ends with the PDF trailer, looked at below.
        const bool drawn = painter->isActive();
        canvas.End();
        if (!drawn)
            return Failure(path, QStringLiteral("страница не рисуется"));
    }
    const QByteArray& bytes = buffer.data();
    if (!bytes.startsWith("%PDF-") || !bytes.trimmed().endsWith("%%EOF"))
        return Failure(path, QStringLiteral("документ PDF не составлен"));
    const platform::Result<platform::Written> written = platform::WriteWholeFile(path, bytes);
    if (!written)
        return Failure(path, QStringLiteral("файл не записан: %1").arg(written.Error().Reason), written.Error().Code);
    if (written.Value().Unconfirmed && warnings)
        *warnings << QStringLiteral("%1: диск не подтвердил запись: %2").arg(path, written.Value().Warning.Reason);
    return {};
}

QString PlannerCommandText(int32_t startYear)
{
    return QStringLiteral("Учебный год %1 на одном листе").arg(Utf8(AcademicYearText(startYear)));
}
