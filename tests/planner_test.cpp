// SPDX-License-Identifier: GPL-3.0-or-later
// The academic year on one page: the rule that picks the academic year, the
// holiday classifier, the page drawn at printer resolutions (recorded: every
// call on the page, no text below 7 points), and the PDF file read back with
// pdftotext -bbox.
#include <gtest/gtest.h>

#include <QStandardPaths>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <map>

#include "model/AcademicPlan.h"
#include "model/AcademicYear.h"
#include "platform/Canvas.h"
#include "platform/Environment.h"
#include "platform/HolidayMarks.h"
#include "model/MainData.h"
#include "platform/NoteFile.h"
#include "ScriptedDialogs.h"
#include "TempProgramDir.h"
#include "export/WallPlanner.h"
#include "TestFiles.h"

using platform::CanvasOp;

namespace {

using testfiles::Sem;

// ---------------------------------------------------------------- rules

TEST(AcademicPlan, ShownMonthPicksTheAcademicYear)
{
    // Each case gives the shown year and month and the start year the academic year should get.
    // January 2027 and August 2027 give 2026 and September 2026 gives 2026, so a year runs
    // September to August. The edge cases show the result is held in a range: March 1582 gives
    // 1582 rather than 1581, and October of INT32_MAX gives INT32_MAX - 1, which leaves start + 1
    // inside int32.
    struct Case {
        int32_t year, month, start;
    };
    for (const Case& c : {Case{2027, 1, 2026}, Case{2027, 8, 2026}, Case{2026, 9, 2026}, Case{2026, 12, 2026},
                          Case{2027, 2, 2026}, Case{1583, 5, 1582}, Case{1582, 3, 1582}, Case{1582, 10, 1582},
                          Case{INT32_MAX, 10, INT32_MAX - 1}, Case{INT32_MAX, 7, INT32_MAX - 1}})
        EXPECT_EQ(AcademicYearOfShown(c.year, c.month), c.start) << c.year << "-" << c.month;
}

// Russian plural forms: 1 and 21 take "заметка", 2, 4 and 22 take "заметки", and 5 takes
// "заметок". 11, 12 and 111 also take "заметок", although they end in 1 or 2, so the teens are
// decided before the last digit.
TEST(AcademicPlan, NotesLeftTextHasItsPlural)
{
    const std::map<int32_t, std::string> cases = {
        {1, "и ещё 1 заметка"},   {2, "и ещё 2 заметки"},   {4, "и ещё 4 заметки"},
        {5, "и ещё 5 заметок"},   {11, "и ещё 11 заметок"}, {12, "и ещё 12 заметок"},
        {21, "и ещё 21 заметка"}, {22, "и ещё 22 заметки"}, {111, "и ещё 111 заметок"}};
    for (const auto& [n, text] : cases)
        EXPECT_EQ(NotesLeftText(n), text);
}

TEST(AcademicPlan, ClassifierTakesEachKindOfMark)
{
    // Each entry is month, day, kind and name, with a trailing flag on some. The expectations show
    // that the flag decides whether a marked weekend day counts: 7 March with it set reads as a
    // working weekend, and 6 March without it stays ordinary.
    std::vector<THolidayDay> days = {
        {2, 23, THolidayKind::Holiday, "День защитника Отечества"},
        {2, 24, THolidayKind::MovedDayOff, ""},
        {2, 27, THolidayKind::WorkingDay, "", 0, 0, true},
        {3, 7, THolidayKind::Shortened, "", 0, 0, true},
        {3, 6, THolidayKind::Shortened, "", 0, 0, false},
    };
    // The map is keyed by year, so these marks hold only for 2027. The classifier takes year,
    // month and day, and it writes a holiday's name through the last pointer.
    const TDayClassifier classify = HolidayClassifier({{2027, days}});
    std::string name;
    EXPECT_EQ(classify(2027, 2, 23, &name), TDayClass::Holiday);
    EXPECT_EQ(name, "День защитника Отечества");
    EXPECT_EQ(classify(2027, 2, 24, &name), TDayClass::DayOff);
    EXPECT_EQ(classify(2027, 2, 27, &name), TDayClass::WorkingWeekend);
    EXPECT_EQ(classify(2027, 3, 7, &name), TDayClass::WorkingWeekend);
    EXPECT_EQ(classify(2027, 3, 6, &name), TDayClass::Ordinary);
    // 25 February has no entry, so it falls through to ordinary.
    EXPECT_EQ(classify(2027, 2, 25, &name), TDayClass::Ordinary);
    // A year the map does not hold has no marks.
    EXPECT_EQ(classify(2028, 2, 23, &name), TDayClass::Ordinary);
}

TEST(AcademicPlan, MarksOfBothYearsAndTheirSource)
{
    // Each TempProgramDir is a fresh program folder, so no user holiday file exists until the test
    // writes one.
    TempProgramDir dir;
    // Marks are loaded for both calendar years of the academic year. 2026 comes from a calendar
    // with a decree, and 2027 comes only from the rules, as the Source text shows.
    const platform::HolidayMarks marks = platform::LoadHolidayMarks(dir.Path(), 2026, 2027);
    std::string name;
    EXPECT_EQ(marks.Classify(2026, 11, 4, &name), TDayClass::Holiday);
    EXPECT_EQ(name, "День народного единства");
    // 9 January 2026 is a moved day off only because of the 2026 decree. The damaged-file case
    // below relies on this day to tell the decree from the rules.
    EXPECT_EQ(marks.Classify(2026, 1, 9, &name), TDayClass::DayOff);    // by the decree of 2026
    EXPECT_EQ(marks.Classify(2027, 2, 23, &name), TDayClass::Holiday);  // by the rules
    // Source names both years in order, so it is checked by its start and its end rather than as a
    // whole.
    EXPECT_TRUE(marks.Source.startsWith(QStringLiteral("производственный календарь 2026")))
        << marks.Source.toStdString();
    EXPECT_TRUE(marks.Source.endsWith(QStringLiteral("2027 — только правила Трудового кодекса")))
        << marks.Source.toStdString();
    EXPECT_TRUE(marks.Warnings.isEmpty());

    // The last argument turns marking off: 4 November, a holiday above, now reads as ordinary.
    const platform::HolidayMarks off = platform::LoadHolidayMarks(dir.Path(), 2026, 2027, false);
    EXPECT_EQ(off.Classify(2026, 11, 4, &name), TDayClass::Ordinary);

    // A damaged user file: a warning, and the rules for that year.
    QDir().mkpath(dir.File(QStringLiteral("holidays")));
    // A user file in the holidays folder of the program folder is read for its year. This one is
    // cut off inside its first tag, so it cannot be parsed.
    QFile bad(dir.File(QStringLiteral("holidays/ru-2026.xml")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("<calendar year=\"2026\"");
    bad.close();
    const platform::HolidayMarks damaged = platform::LoadHolidayMarks(dir.Path(), 2026, 2027);
    // Exactly one warning is expected, naming the bad file. 9 January falls back to ordinary: the
    // decree is gone and only the rules apply to 2026.
    ASSERT_EQ(damaged.Warnings.size(), 1);
    EXPECT_TRUE(damaged.Warnings[0].contains(QStringLiteral("ru-2026.xml")));
    EXPECT_EQ(damaged.Classify(2026, 1, 9, &name), TDayClass::Ordinary);
}

// ---------------------------------------------------------------- the drawing

WallPlannerContent Content(int32_t startYear, const TSemester& first, const TSemester& second,
                           std::vector<PlannerNote> notes = {})
{
    // Builds the page content for one academic year from the start year and the two semesters.
    // Notes are optional.
    WallPlannerContent c;
    c.StartYear = startYear;
    c.First = first;
    c.Second = second;
    // The classifier comes from marks loaded with an empty program path for the start year and the
    // next one.
    c.Classify = platform::LoadHolidayMarks(QString(), startYear, startYear + 1).Classify;
    // The source text is fixed rather than taken from the loaded marks, so the footer reads the
    // same whatever marks are found.
    c.HolidaySource =
        QStringLiteral("производственный календарь 2026; 2027 — только правила Трудового кодекса");
    c.Notes = std::move(notes);
    // A fixed print date. The PDF tests look for it as "14.12.2026.".
    c.PrintDate = QDate(2026, 12, 14);
    return c;
}

// Many notes, one a week, with long lines.
std::vector<PlannerNote> ManyNotes(int count)
{
    std::vector<PlannerNote> notes;
    for (int i = 0; i < count; ++i) {
        // Notes fall on every third day from 1 September 2026. The 120th (i = 119) is 357 days on,
        // 24 August 2027, which is still inside the academic year.
        const QDate d = QDate(2026, 9, 1).addDays(i * 3);
        notes.push_back(
            {{d.year(), d.month(), d.day()},
             QStringLiteral("Заметка номер %1 с длинным текстом, который на странице не помещается целиком")
                 .arg(i + 1)});
    }
    return notes;
}

// A box in device pixels that a call covers, as left, top, right, bottom.
struct Extent {
    int Left, Top, Right, Bottom;
};

// Where a recorded call puts ink, measured on `device` in the call's font.
Extent InkOf(const CanvasOp& op, QPaintDevice* device)
{
    // Text is measured with a separate Canvas on the same device and in the op's font, so the
    // width and height match that device's resolution.
    const auto& a = op.Args;
    if (op.Name == QLatin1String("TextOut")) {
        platform::Canvas m;
        m.SetDevice(device);
        m.SetFontName(op.FontName);
        m.SetFontSize(op.FontSize);
        m.SetFontBold(op.FontBold);
        return {a[0], a[1], a[0] + m.TextWidth(op.Text), a[1] + m.TextHeight(op.Text)};
    }
    if (op.Name == QLatin1String("MoveTo") || op.Name == QLatin1String("LineTo")) {
        // A line point is widened by half the pen width on each side, using integer halving. A pen
        // of 5 gives 2 pixels each way.
        const int half = op.PenWidth / 2;
        return {a[0] - half, a[1] - half, a[0] + half, a[1] + half};
    }
    // Any other call is read as a rectangle from its first four arguments.
    return {a[0], a[1], a[2], a[3]};
}

// The parameter is the printer resolution in dots per inch.
class PlannerResolution : public testing::TestWithParam<int> {};

TEST_P(PlannerResolution, EveryCallOnThePageAndNoTextBelowSevenPoints)
{
    TempProgramDir dir;
    // The page is set first and the resolution after it, so width() and height() are read in
    // pixels at the tested resolution.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.File(QStringLiteral("p.pdf")));
    SetPlannerPage(printer);
    printer.setResolution(GetParam());
    const int width = printer.width();
    const int height = printer.height();
    // A4 landscape less 10 mm margins: 277 x 190 mm.
    EXPECT_NEAR(width * 25.4 / GetParam(), 277.0, 1.0);
    EXPECT_NEAR(height * 25.4 / GetParam(), 190.0, 1.0);

    // The fullest page: holidays, more notes than there is room for.
    const WallPlannerContent content = Content(2026, Sem(1, 9, 19), Sem(9, 2, 18), ManyNotes(120));
    std::vector<CanvasOp> ops;
    platform::Canvas canvas;
    canvas.SetDevice(&printer);
    // Only calls made while the recorder is set are kept. It is cleared before End(), so the
    // closing of the painter is not recorded.
    canvas.SetRecorder(&ops);
    DrawWallPlanner(canvas, width, height, content);
    canvas.SetRecorder(nullptr);
    canvas.End();

    ASSERT_FALSE(ops.empty());
    // The running box starts inverted (left at the width, right at zero), so the first call's box
    // replaces it.
    Extent all{width, height, 0, 0};
    int texts = 0;
    for (const CanvasOp& op : ops) {
        const Extent e = InkOf(op, &printer);
        // Each bound is an ASSERT, so the first call off the page stops the test and names that
        // call and its text.
        ASSERT_GE(e.Left, 0) << op.Name.toStdString() << " " << op.Text.toStdString();
        ASSERT_GE(e.Top, 0) << op.Name.toStdString() << " " << op.Text.toStdString();
        ASSERT_LE(e.Right, width) << op.Name.toStdString() << " " << op.Text.toStdString();
        ASSERT_LE(e.Bottom, height) << op.Name.toStdString() << " " << op.Text.toStdString();
        all = {std::min(all.Left, e.Left), std::min(all.Top, e.Top), std::max(all.Right, e.Right),
               std::max(all.Bottom, e.Bottom)};
        if (op.Name == QLatin1String("TextOut")) {
            ++texts;
            ASSERT_GE(op.FontSize, 7) << op.Text.toStdString();
        }
    }
    // More than 53 × 7 = 371 texts: at least one for every day cell of the weeks, plus headers.
    EXPECT_GT(texts, 53 * 7);
    // The page is filled: within 2 mm of every edge.
    const int twoMm = GetParam() * 2 * 10 / 254 + 1;
    EXPECT_LE(all.Left, twoMm);
    EXPECT_LE(all.Top, twoMm);
    EXPECT_GE(all.Right, width - twoMm);
    EXPECT_GE(all.Bottom, height - twoMm);

    // The notes that did not fit are counted.
    const auto left = std::find_if(ops.begin(), ops.end(), [](const CanvasOp& op) {
        // The first text that starts with "и ещё " is taken as the count of notes left out.
        return op.Name == QLatin1String("TextOut") && op.Text.startsWith(QStringLiteral("и ещё "));
    });
    ASSERT_NE(left, ops.end());
    int listed = 0;
    for (const CanvasOp& op : ops)
        if (op.Name == QLatin1String("TextOut") && op.Text.contains(QStringLiteral("Заметка номер")))
            ++listed;
    // The count must match the notes not drawn. If 60 note lines were listed, it must read "и ещё
    // 60 заметок".
    EXPECT_EQ(left->Text, QString::fromStdString(NotesLeftText(120 - listed)));
    // At least one listed note per week row.
    EXPECT_GE(listed, 53);
}

// A screen resolution and two printer resolutions.
INSTANTIATE_TEST_SUITE_P(Dpi, PlannerResolution, testing::Values(96, 600, 1200));

TEST(PlannerDrawing, FitsAScreenImageOfA4)
{
    // 96 dpi on an image: the same layout on a raster surface, no margins.
    QImage image(1123, 794, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    std::vector<CanvasOp> ops;
    platform::Canvas canvas;
    canvas.SetDevice(&image);
    canvas.SetRecorder(&ops);
    DrawWallPlanner(canvas, image.width(), image.height(), Content(2026, Sem(1, 9, 18), Sem(9, 2, 18)));
    canvas.End();
    for (const CanvasOp& op : ops) {
        const Extent e = InkOf(op, &image);
        // The same on-page rule as at printer resolutions, checked in one assertion per call.
        ASSERT_TRUE(e.Left >= 0 && e.Top >= 0 && e.Right <= image.width() && e.Bottom <= image.height())
            << op.Name.toStdString() << " " << op.Text.toStdString();
        if (op.Name == QLatin1String("TextOut"))
            ASSERT_GE(op.FontSize, 7);
    }
}

// With marking off the legend explains no red days or "р" marks; a long
// holiday source (a user's file with its decree) wraps onto more lines
// instead of losing its end.
TEST(PlannerDrawing, LegendAndFooterSayWhatThePageShows)
{
    // A source long enough that the footer must wrap it onto several lines.
    const QString source = QStringLiteral("производственный календарь 2027 из файла /home/teacher/"
                                          "godnik-data/holidays/ru-2027.xml (Постановление Правительства "
                                          "РФ от 01.01.2026 № 1 «О переносе выходных дней в 2027 году»)");
    for (const bool marked : {false, true}) {
        SCOPED_TRACE(marked ? "marked" : "not marked");
        WallPlannerContent content = Content(2026, Sem(1, 9, 18), Sem(9, 2, 18));
        if (marked) {
            // Marking on: one invented holiday, so the classifier is present.
            content.Classify = HolidayClassifier({{2026, {{11, 25, THolidayKind::Holiday, "Праздник"}}}});
            content.HolidaySource = source;
        } else {
            // Marking off: no classifier and no source. The footer then says holidays are not
            // marked.
            content.Classify = nullptr;
            content.HolidaySource.clear();
        }
        QImage image(1123, 794, QImage::Format_RGB32);  // A4 at 96 dpi
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        std::vector<CanvasOp> ops;
        platform::Canvas canvas;
        canvas.SetDevice(&image);
        canvas.SetRecorder(&ops);
        DrawWallPlanner(canvas, image.width(), image.height(), content);
        canvas.End();
        QStringList texts;
        for (const CanvasOp& op : ops)
            if (op.Name == QLatin1String("TextOut"))
                texts << op.Text;
        // Texts are joined with spaces. When a wrap splits the source between calls, the tail can
        // still be found across them.
        const QString all = texts.join(QLatin1Char(' '));
        // The legend lines for red days and the "р" mark appear only when a classifier is present.
        EXPECT_EQ(all.contains(QStringLiteral("праздник, перенесённый выходной")), marked);
        EXPECT_EQ(all.contains(QStringLiteral("рабочий день в выходной")), marked);
        if (marked) {
            // The end of the long source must be drawn, and no ellipsis may appear, so the text
            // was wrapped and not cut.
            EXPECT_TRUE(all.contains(QStringLiteral("2027 году»)"))) << all.toStdString();
            EXPECT_FALSE(all.contains(QStringLiteral("…"))) << all.toStdString();
        } else {
            EXPECT_TRUE(all.contains(QStringLiteral("Праздники: не отмечаются")));
        }
    }
}

TEST(PlannerDrawing, MarksShadesAndNoteDots)
{
    // Wednesday 25 November 2026 a holiday (made up: a day number no week
    // number shares), Saturday 7 November a working day, a note on 15
    // September.
    std::vector<THolidayDay> marks = {{11, 25, THolidayKind::Holiday, "Праздник"},
                                      {11, 7, THolidayKind::WorkingDay, "", 0, 0, true}};
    // A single one-letter note on 15 September, for the dot check.
    WallPlannerContent content =
        Content(2026, Sem(1, 9, 18), Sem(9, 2, 18), {{{2026, 9, 15}, QStringLiteral("x")}});
    content.Classify = HolidayClassifier({{2026, marks}});
    // 7874 dots per metre is 200 dpi. 2339 × 1654 px is A4 landscape at that resolution.
    QImage image(2339, 1654, QImage::Format_RGB32);  // A4 at 200 dpi
    image.setDotsPerMeterX(7874);
    image.setDotsPerMeterY(7874);
    std::vector<CanvasOp> ops;
    platform::Canvas canvas;
    canvas.SetDevice(&image);
    canvas.SetRecorder(&ops);
    DrawWallPlanner(canvas, image.width(), image.height(), content);
    canvas.End();

    // The cell of a day: the fill drawn just before its number.
    const auto cellOf = [&](const QString& text, int nth) -> std::pair<const CanvasOp*, const CanvasOp*> {
        int seen = 0;
        for (size_t i = 0; i < ops.size(); ++i)
            if (ops[i].Name == QLatin1String("TextOut") && ops[i].Text == text && seen++ == nth) {
                const CanvasOp* fill =
                    i > 0 && ops[i - 1].Name == QLatin1String("FillRect") ? &ops[i - 1] : nullptr;
                return {&ops[i], fill};
            }
        return {nullptr, nullptr};
    };
    // "25" stands on 25 September, 25 October, then 25 November.
    const auto [holiday, holidayFill] = cellOf(QStringLiteral("25"), 2);
    ASSERT_NE(holiday, nullptr);
    EXPECT_TRUE(holiday->FontBold);
    // A holiday's number is drawn bold in dark red.
    EXPECT_EQ(holiday->FontColor, QColor(0xC0, 0x00, 0x00));
    ASSERT_NE(holidayFill, nullptr);
    // A working weekend day's number carries " р" in the same text call, so it is looked up as "7
    // р".
    const auto [working, workingFill] = cellOf(QStringLiteral("7 р"), 0);
    ASSERT_NE(working, nullptr);
    EXPECT_FALSE(working->FontBold);
    // Days of study week 1 and 2 and weekends are filled in three colours:
    // Tuesday 8 and 15 September, and Sunday 6 September.
    const auto [sw2, sw2Fill] = cellOf(QStringLiteral("8"), 0);
    const auto [sw1, sw1Fill] = cellOf(QStringLiteral("15"), 0);
    const auto [sunday, sundayFill] = cellOf(QStringLiteral("6"), 0);
    // All four fills must exist before their colours are compared.
    ASSERT_TRUE(sw1Fill && sw2Fill && sundayFill && workingFill);
    EXPECT_NE(sw1Fill->BrushColor, sw2Fill->BrushColor);
    EXPECT_NE(sundayFill->BrushColor, sw1Fill->BrushColor);
    EXPECT_NE(sundayFill->BrushColor, sw2Fill->BrushColor);
    // A holiday cell is filled differently from an ordinary weekend.
    EXPECT_NE(holidayFill->BrushColor, sundayFill->BrushColor);
    // The working Saturday is tinted as its study week, not as a weekend.
    EXPECT_NE(workingFill->BrushColor, sundayFill->BrushColor);
    // One dot, inside the cell of 15 September.
    std::vector<const CanvasOp*> dots;
    for (const CanvasOp& op : ops)
        if (op.Name == QLatin1String("Ellipse"))
            dots.push_back(&op);
    // The legend draws one dot and the single note draws the other. The legend's comes first, so
    // the note's dot is the second.
    ASSERT_EQ(dots.size(), 2u);  // the legend's and the note's
    const CanvasOp* dot = dots[1];
    // The dot's rectangle must lie within the fill rectangle of 15 September on all four sides.
    EXPECT_GE(dot->Args[0], sw1Fill->Args[0]);
    EXPECT_LE(dot->Args[2], sw1Fill->Args[2]);
    EXPECT_GE(dot->Args[1], sw1Fill->Args[1]);
    EXPECT_LE(dot->Args[3], sw1Fill->Args[3]);
}

// ---------------------------------------------------------------- the PDF read back

struct PdfWord {
    QString Text;
    double X = 0, Y = 0, Right = 0, Bottom = 0;
};

// Runs pdftotext with boxes, writing to standard output ("-"), and collects every word with its
// box. It optionally counts the pages as well.
std::vector<PdfWord> ReadPdf(const QString& path, int* pages = nullptr)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    // Waits up to 60 seconds. If pdftotext never starts, the output is empty and no words are
    // returned.
    EXPECT_TRUE(p.waitForFinished(60000));
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    if (pages)
        *pages = static_cast<int>(html.count(QStringLiteral("<page ")));
    // Captures xMin, yMin, xMax, yMax and the text of each word. The pattern is static, so it is
    // compiled once for all calls.
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re"));
    std::vector<PdfWord> out;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        QString text = m.captured(5);
        // Only "&amp;" is unescaped. Other entities stay as written in the text.
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        out.push_back({text, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                       m.captured(4).toDouble()});
    }
    return out;
}

// The words in lines, top to bottom, each line left to right.
std::vector<std::vector<PdfWord>> Lines(std::vector<PdfWord> words, double minX, double maxX)
{
    // Keeps the words whose left edge is in [minX, maxX), so a column of the page can be read
    // alone.
    std::erase_if(words, [&](const PdfWord& w) { return w.X < minX || w.X >= maxX; });
    // Words more than 1.5 pt apart in Y are ordered by Y; closer ones count as one line and are
    // ordered by X.
    std::sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) {
        return std::abs(a.Y - b.Y) > 1.5 ? a.Y < b.Y : a.X < b.X;
    });
    std::vector<std::vector<PdfWord>> lines;
    for (const PdfWord& w : words) {
        // A new line starts when a word is more than 1.5 pt from the first word of the current
        // line. Words at Y 100.0 and 100.8 share a line, and one at 103.0 starts the next.
        if (lines.empty() || std::abs(lines.back().front().Y - w.Y) > 1.5)
            lines.emplace_back();
        lines.back().push_back(w);
    }
    return lines;
}

QStringList Texts(const std::vector<PdfWord>& line)
{
    QStringList out;
    for (const PdfWord& w : line)
        out << w.Text;
    return out;
}

// Month names in academic order, September first.
const char* const kMonths[12] = {"Сентябрь", "Октябрь", "Ноябрь", "Декабрь", "Январь", "Февраль",
                                 "Март",     "Апрель",  "Май",    "Июнь",    "Июль",   "Август"};

class PlannerPdf : public testing::Test {
protected:
    void SetUp() override
    {
        // Fixes the clock at 14 December 2026, so the page's print date is known.
        platform::SetNowProvider([] { return QDateTime(QDate(2026, 12, 14), QTime(10, 0)); });
    }
    // An empty provider returns the clock to its default for the following tests.
    void TearDown() override { platform::SetNowProvider({}); }

    void WriteNote(int y, int m, int d, const QString& text)
    {
        // Notes live in the NOTEs folder of the program folder. NotePath builds a note's file path
        // from the folder and the date parts as strings.
        QDir().mkpath(dir.File(QStringLiteral("NOTEs")));
        ASSERT_TRUE(platform::WriteNoteFile(
            QString::fromStdString(NotePath(dir.Path().toStdString(), IntToStr(y), IntToStr(m), IntToStr(d))),
            text));
    }

    // Writes the page and checks what every page must show: the months, the
    // header, every week row with its numbers in order.  Returns the words.
    std::vector<PdfWord> WriteAndCheck(int32_t startYear, const TSemester& first, const TSemester& second)
    {
        const QString pdf = dir.File(QStringLiteral("year.pdf"));
        const platform::Result<> out = WriteAcademicYearPdf(pdf, startYear, dir.Path(), first, second);
        EXPECT_TRUE(out) << out.Text().toStdString();
        // If the environment variable names a folder, the PDF is also copied there under a name
        // with its start year, so it can be looked at.
        if (const QByteArray keep = qgetenv("GODNIK_KEEP_OUTPUT"); !keep.isEmpty())
            QFile::copy(
                pdf, QString::fromLocal8Bit(keep) + QStringLiteral("/academic-year-%1.pdf").arg(startYear));
        int pages = 0;
        const std::vector<PdfWord> words = ReadPdf(pdf, &pages);
        EXPECT_EQ(pages, 1);

        const auto find = [&](const QString& text) {
            return std::find_if(words.begin(), words.end(), [&](const PdfWord& w) { return w.Text == text; });
        };
        for (const char* month : kMonths)
            EXPECT_NE(find(QString::fromUtf8(month)), words.end()) << month;
        const TAcademicYear year(startYear, first, second);
        const QString title = QString::fromStdString(AcademicYearText(startYear));
        EXPECT_NE(find(title), words.end());
        // The semester lines, word by word.
        for (TDaySemester s : {TDaySemester::First, TDaySemester::Second})
            for (const QString& w :
                 QString::fromStdString(SemesterHeaderText(s, year.Span(s))).split(QLatin1Char(' ')))
                EXPECT_NE(find(w), words.end()) << w.toStdString();
        EXPECT_NE(find(QStringLiteral("14.12.2026.")), words.end());

        // The grid: between the left edge and the notes' head.
        const auto notesHead = find(QStringLiteral("Заметки"));
        EXPECT_NE(notesHead, words.end());
        if (notesHead == words.end())
            return words;
        auto lines = Lines(words, 0, notesHead->X - 1);
        const auto head = std::find_if(lines.begin(), lines.end(), [](const std::vector<PdfWord>& l) {
            return Texts(l).startsWith(QStringLiteral("Месяц"));
        });
        EXPECT_NE(head, lines.end());
        if (head == lines.end())
            return words;
        // The grid header must hold exactly these column heads in order.
        EXPECT_EQ(Texts(*head).join(QLatin1Char(' ')),
                  QStringLiteral("Месяц Семестр Нед. Уч. Пн Вт Ср Чт Пт Сб Вс"));
        const std::vector<TWeekRow> rows = year.WeekRows();
        const auto first_row = head + 1;
        // There must be at least one line per week row after the header. The loop below is also
        // bounded by the lines, so a short page fails without reading past the end.
        EXPECT_GE(lines.end() - first_row, static_cast<long>(rows.size()));
        rowY.clear();
        for (size_t r = 0; r < rows.size() && first_row + static_cast<long>(r) < lines.end(); ++r) {
            QStringList got = Texts(first_row[static_cast<long>(r)]);
            // The row tops are kept for the notes test, which matches notes to rows by Y.
            rowY.push_back(first_row[static_cast<long>(r)].front().Y);
            // The month name and the working-day mark are checked elsewhere.
            got.removeIf([](const QString& w) {
                return w == QStringLiteral("р") ||
                       std::any_of(std::begin(kMonths), std::end(kMonths),
                                   [&](const char* m) { return w == QString::fromUtf8(m); });
            });
            QStringList want;
            const TAcademicNumber& n = rows[r].Number;
            // Rows outside both semesters have no semester name or week numbers, only their days.
            if (n.Semester != TDaySemester::None) {
                want << (n.Semester == TDaySemester::First ? QStringLiteral("осенний")
                                                           : QStringLiteral("весенний"))
                     << QString::number(n.SemWeek);
                // The study week is shown only when it is positive.
                if (n.StudyWeek > 0)
                    want << QString::number(n.StudyWeek);
            }
            for (const TCivilDate& d : rows[r].Dates)
                want << QString::number(d.Day);
            EXPECT_EQ(got, want) << "row " << r;
        }
        // Set only when the grid was found. Tests that read the notes column depend on it.
        notesX = notesHead->X;
        return words;
    }

    TempProgramDir dir;
    // Filled by WriteAndCheck and read by the tests after it returns.
    std::vector<double> rowY;  // top of each week row's words
    double notesX = 0;
};

TEST_F(PlannerPdf, AcademicYear2026HasEveryRowAndTheNotesBesideTheWeeks)
{
    // The note file starts with its own heading, a line of tildes and a blank line. The expected
    // line shows that these are skipped and only the first text line is drawn.
    WriteNote(
        2026, 9, 15,
        QStringLiteral("ЗАМЕТКИ К 15-9-2026\n~~~~~~~~~~~~~~~~~~\n\nКонсультация по курсовым\nвторая строка"));
    WriteNote(2027, 1, 2, QStringLiteral("Экзамен у группы 101"));
    // An empty note is still listed, as "(пусто)".
    WriteNote(2027, 6, 30, QString());
    // 1 September 2027 starts the next academic year, so its note must not appear.
    WriteNote(2027, 9, 1, QStringLiteral("Это следующий учебный год"));  // not on this page
    const std::vector<PdfWord> words = WriteAndCheck(2026, Sem(1, 9, 18), Sem(9, 2, 18));
    ASSERT_EQ(rowY.size(), 53u);

    // The notes, by date, one per row slot: the n-th note at the n-th row.
    const auto lines = Lines(words, notesX - 1, 1e9);
    const auto lineAt = [&](double y) {
        for (const auto& l : lines)
            if (std::abs(l.front().Y - y) <= 1.5)
                return Texts(l).join(QLatin1Char(' '));
        return QString();
    };
    EXPECT_EQ(lineAt(rowY[0]), QStringLiteral("15.09 Консультация по курсовым"));
    EXPECT_EQ(lineAt(rowY[1]), QStringLiteral("02.01 Экзамен у группы 101"));
    EXPECT_EQ(lineAt(rowY[2]), QStringLiteral("30.06 (пусто)"));
    // Only three notes fall in this year, so the fourth row slot is empty.
    EXPECT_TRUE(lineAt(rowY[3]).isEmpty());
    EXPECT_FALSE(std::any_of(words.begin(), words.end(),
                             [](const PdfWord& w) { return w.Text == QStringLiteral("следующий"); }));
    // The autumn semester runs on into January: 3 January 2027 is in week 18.
    EXPECT_NE(std::find_if(words.begin(), words.end(),
                           [](const PdfWord& w) { return w.Text == QStringLiteral("03.01.2027,"); }),
              words.end());
}

TEST_F(PlannerPdf, AutumnSemesterEndingOn31December)
{
    // 4 September 2023 is a Monday; 17 weeks end on Sunday 31 December.
    const TSemester autumn = Sem(4, 9, 17);
    // 4 September plus 17 × 7 − 1 = 118 days is 31 December.
    ASSERT_EQ(TAcademicYear(2023, autumn, Sem(5, 2, 18)).Span(TDaySemester::First).Last,
              (TCivilDate{2023, 12, 31}));
    WriteAndCheck(2023, autumn, Sem(5, 2, 18));
    ASSERT_EQ(rowY.size(), 53u);
}

TEST_F(PlannerPdf, NineteenWeekSemesters)
{
    const std::vector<PdfWord> words = WriteAndCheck(2026, Sem(1, 9, 19, 2), Sem(1, 2, 19));
    // 19 weeks from Monday 31 August 2026 cover 133 days and end on Sunday 10 January 2027.
    EXPECT_NE(std::find_if(words.begin(), words.end(),
                           [](const PdfWord& w) { return w.Text == QStringLiteral("10.01.2027,"); }),
              words.end());
}

TEST_F(PlannerPdf, AFileThatCannotBeWrittenKeepsWhatWasThere)
{
    // An existing file whose content must survive each failed write below.
    const QString pdf = dir.File(QStringLiteral("kept.pdf"));
    {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // A target in a folder that does not exist fails, with a message that names the missing
    // folder.
    const platform::Result<> missing = WriteAcademicYearPdf(dir.File(QStringLiteral("no/such/folder/x.pdf")),
                                                            2026, dir.Path(), Sem(1, 9, 18), Sem(9, 2, 18));
    EXPECT_FALSE(missing);
    EXPECT_TRUE(missing.Text().contains(QStringLiteral("нет папки")));
    // A target that is itself a folder fails.
    const platform::Result<> folder =
        WriteAcademicYearPdf(dir.Path(), 2026, dir.Path(), Sem(1, 9, 18), Sem(9, 2, 18));
    EXPECT_FALSE(folder);
    // Start year 1500 fails even though the path is writable. The check at the end shows the
    // failure leaves the old file alone.
    const platform::Result<> low = WriteAcademicYearPdf(pdf, 1500, dir.Path(), Sem(1, 9, 18), Sem(9, 2, 18));
    EXPECT_FALSE(low);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // After every failure the old content is still there, and no ".part" file is left beside it.
    EXPECT_EQ(f.readAll(), QByteArray("old"));
    EXPECT_FALSE(QFile::exists(pdf + QStringLiteral(".part")));
}

TEST_F(PlannerPdf, PrintDialogSendsThePageOrNothing)
{
    ScriptedDialogs dialogs;
    // The scripted dialogs write the printed page to this PDF path.
    dialogs.PdfPath = dir.File(QStringLiteral("printed.pdf"));
    const WallPlannerContent content = LoadWallPlanner(2026, dir.Path(), Sem(1, 9, 18), Sem(9, 2, 18));
    // The first answer cancels the print dialog.
    dialogs.PrintAnswers = {false};
    // Cancelling is a success with the value false, and nothing is written.
    const platform::Result<bool> cancelled = PrintAcademicYear(nullptr, content);
    ASSERT_TRUE(cancelled) << cancelled.Text().toStdString();
    EXPECT_FALSE(cancelled.Value());
    EXPECT_FALSE(QFile::exists(dialogs.PdfPath));

    const platform::Result<bool> printed = PrintAcademicYear(nullptr, content);
    EXPECT_TRUE(printed && printed.Value()) << printed.Text().toStdString();
    // Both calls opened the print dialog.
    EXPECT_EQ(dialogs.PrintCount, 2);
    // PlannerPrinter is shared across calls and keeps the landscape page.
    EXPECT_EQ(PlannerPrinter().pageLayout().orientation(), QPageLayout::Landscape);
    const std::vector<PdfWord> words = ReadPdf(dialogs.PdfPath);
    EXPECT_TRUE(std::any_of(words.begin(), words.end(),
                            [](const PdfWord& w) { return w.Text == QStringLiteral("2026/27"); }));
    EXPECT_EQ(PlannerCommandText(2026), QStringLiteral("Учебный год 2026/27 на одном листе"));
}

// Printed to the PDF printer with the name the dialog offers, the academic
// year is written: the name has no slash, and it lies in the documents folder.
TEST_F(PlannerPdf, DefaultPdfNameWritesTheFileInTheDocumentsFolder)
{
    // HOME and XDG_CONFIG_HOME are saved and restored at the end, because the documents folder is
    // read from them.
    const QByteArray home = qgetenv("HOME");
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(dir.Path()));
    // With no XDG_CONFIG_HOME, the documents folder is resolved under the temporary HOME.
    qunsetenv("XDG_CONFIG_HOME");
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_TRUE(documents.startsWith(dir.Path())) << documents.toStdString();
    // The file name uses "2026-27" where the title shows "2026/27", since the name may not hold a
    // slash.
    EXPECT_EQ(PlannerPdfName(2026), QDir(documents).filePath(QString::fromUtf8("Учебный год 2026-27.pdf")));

    ScriptedDialogs dialogs;  // confirms the dialog as it was offered
    // The shared printer is set to PDF with no file name, so the dialog offers the default name.
    PlannerPrinter().setOutputFormat(QPrinter::PdfFormat);
    PlannerPrinter().setOutputFileName(QString());
    const WallPlannerContent content = LoadWallPlanner(2026, dir.Path(), Sem(1, 9, 18), Sem(9, 2, 18));
    const platform::Result<bool> printed = PrintAcademicYear(nullptr, content);
    EXPECT_TRUE(printed && printed.Value()) << printed.Text().toStdString();
    // The name offered by the dialog is the one kept on the printer.
    EXPECT_EQ(PlannerPrinter().outputFileName(), PlannerPdfName(2026));
    EXPECT_GT(QFileInfo(PlannerPdfName(2026)).size(), 0);
    // the next year's print offers the next year's name
    const platform::Result<bool> next =
        PrintAcademicYear(nullptr, LoadWallPlanner(2027, dir.Path(), Sem(1, 9, 18), Sem(9, 2, 18)));
    EXPECT_TRUE(next && next.Value()) << next.Text().toStdString();
    EXPECT_TRUE(QFileInfo::exists(QDir(documents).filePath(QString::fromUtf8("Учебный год 2027-28.pdf"))));
    // Clears the name left on the shared printer, then restores the environment. XDG_CONFIG_HOME
    // is set again only if it was set before.
    PlannerPrinter().setOutputFileName(QString());
    qputenv("HOME", home);
    if (!config.isNull())
        qputenv("XDG_CONFIG_HOME", config);
}

}  // namespace
