// SPDX-License-Identifier: GPL-3.0-or-later
#include "TimetablePage.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <map>
#include <set>

#include "model/AcademicYear.h"
#include "model/TimetableCsv.h"

namespace timetable_page {

namespace {

QString Utf8(const std::string& s)
{
    return QString::fromStdString(s);
}

// What one row of the timetable says in a cell: "лекция, Математический
// анализ, гр. 101, ауд. 305 (недели 1-9, 09:00–10:30)".
QString CellLine(const TLesson& l)
{
    QStringList parts;
    for (const std::string& s : {l.Kind, l.Subject})
        if (!s.empty())
            parts << Utf8(s);
    if (!l.Groups.empty())
        parts << QStringLiteral("гр. ") + Utf8(l.Groups);
    if (!l.Room.empty())
        parts << QStringLiteral("ауд. ") + Utf8(l.Room);
    QStringList notes;
    if (l.FirstWeek > 0)
        notes << QStringLiteral("недели ") + Utf8(WeekRangeText(l.FirstWeek, l.LastWeek));
    if (l.Time)
        notes << Utf8(PairTimeText(*l.Time));
    QString line = parts.join(QStringLiteral(", "));
    if (!notes.isEmpty())
        line += QStringLiteral(" (") + notes.join(QStringLiteral(", ")) + QLatin1Char(')');
    return line;
}

// One line of the table: a weekday's pair, with the cells of both study weeks.
struct TableRow {
    WeekDay Day = WeekDay::Monday;
    bool FirstOfDay = false;
    int32_t Pair = 0;
    QString Cells[2];
};

std::vector<TableRow> TableOf(const TTimetable& t, TDaySemester semester)
{
    std::vector<TableRow> rows;
    for (int32_t d = Number(WeekDay::Monday); d <= Number(WeekDay::Saturday); ++d) {
        std::map<int32_t, TableRow> pairs;
        for (const TLesson& l : t.Lessons) {
            if (l.Semester != semester || Number(l.Day) != d)
                continue;
            TableRow& row = pairs[l.Pair];
            row.Day = WeekDay{d};
            row.Pair = l.Pair;
            for (int w = 0; w < 2; ++w) {
                const bool in = l.Weeks == TStudyWeeks::Both || (w == 0) == (l.Weeks == TStudyWeeks::First);
                if (in)
                    row.Cells[w] += (row.Cells[w].isEmpty() ? QString() : QStringLiteral("\n")) + CellLine(l);
            }
        }
        bool first = true;
        for (auto& [pair, row] : pairs) {
            row.FirstOfDay = first;
            first = false;
            rows.push_back(row);
        }
    }
    return rows;
}

QString TitleOf(const TTimetable& t, TDaySemester semester)
{
    return QStringLiteral("Расписание: %1 семестр %2")
        .arg(QString::fromUtf8(SemesterName(semester)), Utf8(AcademicYearText(t.StartYear)));
}

}  // namespace

std::vector<TDaySemester> SemestersWithLessons(const TTimetable& timetable)
{
    std::vector<TDaySemester> semesters;
    for (const TDaySemester s : {TDaySemester::First, TDaySemester::Second})
        if (std::any_of(timetable.Lessons.begin(), timetable.Lessons.end(),
                        [s](const TLesson& l) { return l.Semester == s; }))
            semesters.push_back(s);
    return semesters;
}

void DrawTimetablePage(QPainter& painter, const QRectF& page, const TTimetable& timetable, TDaySemester semester,
                       const TTeachingCalendar& calendar)
{
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : 96.0;
    const auto pointsToPixels = [dpi](double pt) { return pt * dpi / 72.0; };
    const std::vector<TableRow> rows = TableOf(timetable, semester);

    painter.save();
    painter.setPen(Qt::black);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setBold(true);
    font.setPixelSize(std::max(1, static_cast<int>(pointsToPixels(16))));
    painter.setFont(font);
    QRectF area = page;
    const QFontMetricsF titleMetrics(font, painter.device());
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop, TitleOf(timetable, semester));
    area.setTop(area.top() + titleMetrics.height() * 1.2);

    font.setBold(false);
    font.setPixelSize(std::max(1, static_cast<int>(pointsToPixels(10))));
    painter.setFont(font);
    const TAcademicYear year(timetable.StartYear, calendar.First, calendar.Second);
    const QString span = Utf8(SemesterHeaderText(semester, year.Span(semester)));
    painter.drawText(area, Qt::AlignLeft | Qt::AlignTop, span);
    area.setTop(area.top() + QFontMetricsF(font, painter.device()).height() * 1.6);

    // Columns: weekday, pair with its time, study week 1, study week 2.
    const double dayWidth = area.width() * 0.06;
    const double pairWidth = area.width() * 0.10;
    const double weekWidth = (area.width() - dayWidth - pairWidth) / 2;
    const double x[5] = {area.left(), area.left() + dayWidth, area.left() + dayWidth + pairWidth,
                         area.left() + dayWidth + pairWidth + weekWidth, area.right()};
    const double pad = pointsToPixels(2);

    // The largest text size, 11 points down to 5, at which the table fits.
    double size = 11;
    std::vector<double> heights;
    double headHeight = 0;
    for (;; size -= 0.5) {
        font.setPixelSize(std::max(1, static_cast<int>(pointsToPixels(size))));
        const QFontMetricsF m(font, painter.device());
        headHeight = m.height() + 2 * pad;
        heights.clear();
        double total = headHeight;
        for (const TableRow& r : rows) {
            double h = 2 * m.height() + 2 * pad;  // the pair's number and time
            for (int w = 0; w < 2; ++w) {
                const QRectF need = m.boundingRect(QRectF(0, 0, weekWidth - 2 * pad, 1e6),
                                                   Qt::TextWordWrap | Qt::AlignLeft, r.Cells[w]);
                h = std::max(h, need.height() + 2 * pad);
            }
            heights.push_back(h);
            total += h;
        }
        if (total <= area.height() || size <= 5)
            break;
    }
    painter.setFont(font);

    QPen thin(Qt::black);
    thin.setWidthF(pointsToPixels(0.5));
    QPen thick(Qt::black);
    thick.setWidthF(pointsToPixels(1.2));
    double y = area.top();
    const QString heads[4] = {QStringLiteral("День"), QStringLiteral("Пара"), QStringLiteral("Учебная неделя 1"),
                              QStringLiteral("Учебная неделя 2")};
    painter.fillRect(QRectF(x[0], y, x[4] - x[0], headHeight), QColor(230, 230, 230));
    for (int c = 0; c < 4; ++c)
        painter.drawText(QRectF(x[c] + pad, y + pad, x[c + 1] - x[c] - 2 * pad, headHeight - 2 * pad),
                         Qt::AlignLeft | Qt::AlignVCenter, heads[c]);
    y += headHeight;
    for (size_t i = 0; i < rows.size(); ++i) {
        const TableRow& r = rows[i];
        const double h = heights[i];
        painter.setPen(r.FirstOfDay ? thick : thin);
        painter.drawLine(QPointF(x[r.FirstOfDay ? 0 : 1], y), QPointF(x[4], y));
        painter.setPen(Qt::black);
        if (r.FirstOfDay)
            painter.drawText(QRectF(x[0] + pad, y + pad, dayWidth - 2 * pad, h - 2 * pad), Qt::AlignLeft | Qt::AlignTop,
                             QString::fromUtf8(NameOf(r.Day)));
        const QString pairText = QStringLiteral("%1 пара\n%2")
                                     .arg(r.Pair)
                                     .arg(Utf8(PairTimeText(timetable.Bells.Pairs[static_cast<size_t>(r.Pair - 1)])));
        painter.drawText(QRectF(x[1] + pad, y + pad, pairWidth - 2 * pad, h - 2 * pad), Qt::AlignLeft | Qt::AlignTop,
                         pairText);
        for (int w = 0; w < 2; ++w)
            painter.drawText(QRectF(x[2 + w] + pad, y + pad, weekWidth - 2 * pad, h - 2 * pad),
                             Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, r.Cells[w]);
        y += h;
    }
    painter.setPen(thick);
    painter.drawLine(QPointF(x[0], y), QPointF(x[4], y));
    painter.setPen(thin);
    for (const double cx : x)
        painter.drawLine(QPointF(cx, area.top()), QPointF(cx, y));
    painter.restore();
}

QByteArray TimetablePdf(const TTimetable& timetable, const TTeachingCalendar& calendar)
{
    const std::vector<TDaySemester> semesters = SemestersWithLessons(timetable);
    if (semesters.empty())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                         QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
        writer.setTitle(QStringLiteral("Расписание ") + Utf8(AcademicYearText(timetable.StartYear)));
        writer.setCreator(QStringLiteral("Годник"));
        QPainter painter(&writer);
        if (!painter.isActive())
            return {};
        bool first = true;
        for (const TDaySemester s : semesters) {
            if (!first)
                writer.newPage();
            first = false;
            DrawTimetablePage(painter, QRectF(0, 0, writer.width(), writer.height()), timetable, s, calendar);
        }
        painter.end();
    }
    return bytes;
}

}  // namespace timetable_page
