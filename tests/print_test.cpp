// SPDX-License-Identifier: GPL-3.0-or-later
// The year printout: its geometry through the recording canvas, and a real
// page printed into a PDF file and read back with pdftotext.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QToolButton>
#include <QPageLayout>
#include <QProcess>
#include <QRegularExpression>
#include <memory>

#include "platform/Application.h"
#include "platform/Environment.h"
#include "ui/Main.h"
#include "model/MainData.h"
#include "platform/Preferences.h"
#include "platform/Printer.h"
#include "ScriptedDialogs.h"
#include "TempProgramDir.h"
#include "Widgets.h"

using platform::CanvasOp;

namespace {

// What the page layout follows from: the fonts measured on the printer.
struct Metrics {
    int pageWidth = 0;
    int titleWidth = 0;
    int titleHeight = 0;  // 14 points
    int cw = 0;           // width of "1234" at 10 points
    int lineHeight = 0;   // height of "1" at 10 points
    int rh() const { return lineHeight + 20; }
    int blockWidth() const { return 7 * cw; }
    int blockHeight() const { return 10 * rh() + 20; }
    int firstTop() const { return 400 + 2 * titleHeight; }
    int blockLeft(int m) const { return 400 + ((m - 1) % 3) * (blockWidth() + 100); }
    int blockTop(int m) const { return firstTop() + ((m - 1) / 3) * (blockHeight() + 100); }
    // Top-left of the text of page cell (r, c) of month m.
    QPoint cellText(int m, int r, int c) const
    {
        return {blockLeft(m) + (c - 1) * cw + cw / 4, blockTop(m) + rh() + 20 + (r - 1) * rh() + 10};
    }
};

Metrics Measure(const QString& title)
{
    platform::Printer& printer = platform::DefaultPrinter();
    platform::Canvas m;
    m.SetDevice(&printer.QtPrinter());
    m.SetFontName(QStringLiteral("MS Sans Serif"));
    m.SetFontSize(14);
    Metrics r;
    r.pageWidth = printer.PageWidth();
    r.titleWidth = m.TextWidth(title);
    r.titleHeight = m.TextHeight(title);
    m.SetFontSize(10);
    r.cw = m.TextWidth(QStringLiteral("1234"));
    r.lineHeight = m.TextHeight(QStringLiteral("1"));
    return r;
}

std::vector<CanvasOp> OpsNamed(const std::vector<CanvasOp>& ops, const char* name)
{
    std::vector<CanvasOp> out;
    for (const CanvasOp& op : ops)
        if (op.Name == QLatin1String(name))
            out.push_back(op);
    return out;
}

const CanvasOp* TextOp(const std::vector<CanvasOp>& ops, const QString& text)
{
    for (const CanvasOp& op : ops)
        if (op.Name == QLatin1String("TextOut") && op.Text == text)
            return &op;
    return nullptr;
}

struct PdfWord {
    QString Text;
    double X = 0;  // left, points from the page's left edge
    double Y = 0;  // top, points from the page's top edge
};

struct PdfText {
    int Pages = 0;
    std::vector<PdfWord> Words;

    std::vector<PdfWord> All(const QString& text) const
    {
        std::vector<PdfWord> out;
        for (const PdfWord& w : Words)
            if (w.Text == text)
                out.push_back(w);
        return out;
    }
};

PdfText ReadPdf(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(60000));
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    PdfText out;
    out.Pages = html.count(QStringLiteral("<page "));
    static const char* const pattern =
        R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="[-\d.]+" yMax="[-\d.]+">([^<]*)</word>)re";
    static const QRegularExpression word(QString::fromLatin1(pattern));
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out.Words.push_back({m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return out;
}

class PrintTest : public testing::Test {
protected:
    void SetUp() override
    {
        platform::SetNowProvider([] { return QDateTime(QDate(2025, 3, 5), QTime(10, 0)); });
        form = std::make_unique<TForm1>(state);
        Child<QLineEdit>(*form, "EdYear")->setText(QStringLiteral("2025"));
        dialogs.PdfPath = dir.File(QStringLiteral("year.pdf"));
        platform::DefaultPrinter().Canvas().SetRecorder(&ops);
        // The page as it is without holiday marks; the marks are tested below.
        ASSERT_TRUE(platform::WriteBoolPreference(QString::fromStdString(state.ExeDir),
                                                  platform::prefs::HolidayMarking, false));
    }

    void TearDown() override
    {
        platform::DefaultPrinter().Canvas().SetRecorder(nullptr);
        form.reset();
        platform::SetNowProvider({});
    }

    void Click(bool semesterInfo, int styleIndex)
    {
        (semesterInfo ? Child<QRadioButton>(*form, "RdButPrint2") : Child<QRadioButton>(*form, "RdButPrint1"))->setChecked(true);
        Child<platform::ComboBox>(*form, "CmbBoxPrintStyle")->SetItemIndex(styleIndex);
        form->Outputs().SpdButPrintYearClick();
    }

    TempProgramDir dir;
    ScriptedDialogs dialogs;
    TProgramState state;
    std::unique_ptr<TForm1> form;
    std::vector<CanvasOp> ops;
};

// Frame styles: which rectangle each cell gets.
struct StyleCase {
    const char* name;
    int style;
    bool framed;
    int shrink;  // how much narrower and lower than the cell
};

class PrintFrames : public PrintTest, public testing::WithParamInterface<StyleCase> {};

TEST_P(PrintFrames, FramesEveryCellOfEveryBlockAsTheStyleSays)
{
    const StyleCase& c = GetParam();
    const QString title = QStringLiteral("2025 ГОД");
    // Straight to the page, as after a confirmed print dialog.
    QPrinter& printer = platform::DefaultPrinter().QtPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dialogs.PdfPath);
    const platform::Result<> printed = form->Outputs().PrintYear(static_cast<PrintStyle>(c.style), title);
    ASSERT_TRUE(printed) << printed.Text().toStdString();
    ASSERT_TRUE(dialogs.Messages.empty()) << dialogs.Texts().join(QStringLiteral("; ")).toStdString();
    const Metrics m = Measure(title);

    const auto rects = OpsNamed(ops, "Rectangle");
    if (!c.framed) {
        EXPECT_TRUE(rects.empty());
        return;
    }
    ASSERT_EQ(rects.size(), 12u * 63u);
    // The rectangles come block by block, row by row, column by column.
    for (int month = 1; month <= 12; ++month)
        for (int r = 1; r <= 9; ++r)
            for (int col = 1; col <= 7; ++col) {
                const CanvasOp& op = rects[(month - 1) * 63 + (r - 1) * 7 + (col - 1)];
                const int x = m.blockLeft(month) + (col - 1) * m.cw;
                const int y = m.blockTop(month) + m.rh() + 20 + (r - 1) * m.rh();
                ASSERT_EQ(op.Args, (QVector<int>{x, y, x + m.cw - c.shrink, y + m.rh() - c.shrink}))
                    << "month " << month << " row " << r << " col " << col;
                ASSERT_EQ(op.PenWidth, 8);
                ASSERT_EQ(op.Brush, platform::BrushStyle::Clear);
            }
}

INSTANTIATE_TEST_SUITE_P(Styles, PrintFrames,
                         testing::Values(StyleCase{"None", 0, false, 0},
                                         StyleCase{"Single", 1, true, 0},
                                         StyleCase{"Double", 2, true, 16},
                                         StyleCase{"Typed", -1, false, 0},
                                         StyleCase{"Unknown", 7, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The title is the year edit's text, unchanged, centred by its measured width.
class PrintTitle : public PrintTest, public testing::WithParamInterface<const char*> {};

TEST_P(PrintTitle, TitleAndBlocksStandWhereTheMeasuredSizesPutThem)
{
    const QString edit = QString::fromUtf8(GetParam());
    Child<QLineEdit>(*form, "EdYear")->setText(edit);
    dialogs.Messages.clear();  // a text that is no year is refused as a number, not as a title
    Click(false, 1);
    ASSERT_TRUE(dialogs.Messages.empty()) << dialogs.Texts().join(QStringLiteral("; ")).toStdString();
    const QString title = edit + QStringLiteral(" ГОД");
    const Metrics m = Measure(title);

    const auto texts = OpsNamed(ops, "TextOut");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].Text, title);
    EXPECT_EQ(texts[0].Args, (QVector<int>{m.pageWidth / 2 - m.titleWidth / 2, 400}));
    EXPECT_EQ(texts[0].FontSize, 14);
    EXPECT_EQ(texts[0].FontName, QStringLiteral("MS Sans Serif"));

    // Each month's name stands at its block's top-left corner, in 10 points.
    for (int month = 1; month <= 12; ++month) {
        const CanvasOp* op = TextOp(ops, QString::fromUtf8(MonthDescs[month].Name));
        ASSERT_NE(op, nullptr) << month;
        EXPECT_EQ(op->Args, (QVector<int>{m.blockLeft(month), m.blockTop(month)})) << month;
        EXPECT_EQ(op->FontSize, 10);
    }
    // Nine rows of seven cells per block, the blanks included, and no legend.
    EXPECT_EQ(texts.size(), 1u + 12u * (1u + 63u));
    EXPECT_EQ(TextOp(ops, QStringLiteral("*  - Номер учебной недели")), nullptr);
    EXPECT_EQ(state.WithSemInfo, 0);
}

std::string YearEditName(const testing::TestParamInfo<const char*>& info)
{
    static const char* const names[] = {"Year", "Empty", "Letters"};
    return names[info.index];
}

INSTANTIATE_TEST_SUITE_P(YearEdit, PrintTitle, testing::Values("2025", "", "абв"), YearEditName);

TEST_F(PrintTest, LegendStandsBelowTheLastBlockRowWithSemesterInformation)
{
    Click(true, 2);
    ASSERT_TRUE(dialogs.Messages.empty()) << dialogs.Texts().join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(state.WithSemInfo, 1);
    const Metrics m = Measure(QStringLiteral("2025 ГОД"));

    const int legendTop = m.blockTop(12) + m.blockHeight() + 100;
    const CanvasOp* first = TextOp(ops, QStringLiteral("*  - Номер учебной недели"));
    const CanvasOp* second = TextOp(ops, QStringLiteral("** - Номер недели в семестре"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->Args, (QVector<int>{400, legendTop}));
    EXPECT_EQ(second->Args, (QVector<int>{400, legendTop + m.lineHeight + 40}));
    EXPECT_EQ(OpsNamed(ops, "Rectangle").size(), 12u * 63u);
    // The printer keeps the canvas the printout left.
    const platform::Canvas& canvas = platform::DefaultPrinter().Canvas();
    EXPECT_EQ(canvas.FontSize(), 10);
    EXPECT_EQ(canvas.PenWidth(), 8);
    EXPECT_EQ(canvas.BrushStyleValue(), platform::BrushStyle::Clear);
}

TEST_F(PrintTest, PrintsOneRealPageWithTheYearInReadingOrder)
{
    Click(true, 1);
    ASSERT_TRUE(dialogs.Messages.empty()) << dialogs.Texts().join(QStringLiteral("; ")).toStdString();
    ASSERT_TRUE(QFile::exists(dialogs.PdfPath));
    const PdfText pdf = ReadPdf(dialogs.PdfPath);
    EXPECT_EQ(pdf.Pages, 1);
    EXPECT_EQ(pdf.All(QStringLiteral("ГОД")).size(), 1u);
    EXPECT_EQ(pdf.All(QStringLiteral("2025")).size(), 1u);

    // The months in four rows of three.
    const char* const names[] = {"ЯНВАРЬ", "ФЕВРАЛЬ", "МАРТ",     "АПРЕЛЬ",  "МАЙ",    "ИЮНЬ",
                                 "ИЮЛЬ",   "АВГУСТ",  "СЕНТЯБРЬ", "ОКТЯБРЬ", "НОЯБРЬ", "ДЕКАБРЬ"};
    std::vector<PdfWord> months;
    for (const char* name : names) {
        const auto found = pdf.All(QString::fromUtf8(name));
        ASSERT_EQ(found.size(), 1u) << name;
        months.push_back(found[0]);
    }
    for (int i = 1; i < 12; ++i) {
        if (i % 3 != 0) {
            EXPECT_NEAR(months[i].Y, months[i - 1].Y, 1.0) << names[i];
            EXPECT_GT(months[i].X, months[i - 1].X + 50) << names[i];
        } else {
            EXPECT_GT(months[i].Y, months[i - 1].Y + 50) << names[i];
            EXPECT_NEAR(months[i].X, months[0].X, 1.0) << names[i];
        }
    }

    // Day numbers of March 2025 (1 March is a Saturday) in their cells.  The
    // device units map to points by the printer's resolution, from the
    // printable area's corner.
    const Metrics m = Measure(QStringLiteral("2025 ГОД"));
    QPrinter& qp = platform::DefaultPrinter().QtPrinter();
    const double scale = 72.0 / qp.resolution();
    const QPointF origin = qp.pageLayout().paintRect(QPageLayout::Point).topLeft();
    struct Cell {
        const char* text;
        int r, c;
    };
    for (const Cell& cell : {Cell{"1", 6, 2}, Cell{"2", 7, 2}, Cell{"3", 1, 3}, Cell{"17", 1, 5},
                             Cell{"31", 1, 7}, Cell{"30", 7, 6}, Cell{"Пн", 1, 1}}) {
        const QPoint at = m.cellText(3, cell.r, cell.c);
        const double x = origin.x() + at.x() * scale;
        const double y = origin.y() + at.y() * scale;
        bool found = false;
        for (const PdfWord& w : pdf.All(QString::fromUtf8(cell.text)))
            found = found || (std::abs(w.X - x) < 3.0 && std::abs(w.Y - y) < 4.0);
        EXPECT_TRUE(found) << cell.text << " at row " << cell.r << " col " << cell.c;
    }

    EXPECT_EQ(pdf.All(QStringLiteral("Номер")).size(), 2u);
}

TEST_F(PrintTest, NoLegendOnAPageWithoutSemesterInformation)
{
    Click(false, 0);
    ASSERT_TRUE(dialogs.Messages.empty()) << dialogs.Texts().join(QStringLiteral("; ")).toStdString();
    const PdfText pdf = ReadPdf(dialogs.PdfPath);
    EXPECT_EQ(pdf.Pages, 1);
    EXPECT_FALSE(pdf.All(QStringLiteral("31")).empty());
    EXPECT_TRUE(pdf.All(QStringLiteral("Номер")).empty());
    EXPECT_TRUE(pdf.All(QStringLiteral("**")).empty());
}

TEST_F(PrintTest, CancelledDialogPrintsNothingButKeepsTheContentChoice)
{
    dialogs.PrintAnswers = {false};
    Click(true, 1);
    EXPECT_EQ(dialogs.PrintCount, 1);
    EXPECT_EQ(state.WithSemInfo, 1);
    EXPECT_TRUE(ops.empty());
    EXPECT_FALSE(QFile::exists(dialogs.PdfPath));
    EXPECT_TRUE(dialogs.Messages.empty());
}

TEST_F(PrintTest, PrinterFailureIsShownByThePrintCommandAndPrintingWorksAfterwards)
{
    dialogs.PdfPath = dir.File(QStringLiteral("no such folder/year.pdf"));
    // A real click on the button, through the event loop as in the program.
    QToolButton* button = Child<QToolButton>(*form, "SpdButPrintYear");
    const QPointF at(button->width() / 2.0, button->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    QApplication::sendEvent(button, &release);
    EXPECT_EQ(dialogs.PrintCount, 1);
    EXPECT_FALSE(button->isDown());
    ASSERT_EQ(dialogs.Messages.size(), 1u);
    EXPECT_EQ(dialogs.Messages[0].Type, platform::MessageKind::Error);
    EXPECT_EQ(dialogs.Messages[0].Caption, platform::AppTitle());
    EXPECT_EQ(dialogs.Messages[0].Text, "Printer is not ready: the document cannot be started");
    EXPECT_FALSE(platform::DefaultPrinter().Printing());
    EXPECT_FALSE(QFile::exists(dialogs.PdfPath));

    // The print routine gives the same failure back to its caller.
    const platform::Result<> printed = form->Outputs().PrintYear(PrintStyle::Single, QStringLiteral("2025 ГОД"));
    EXPECT_FALSE(printed);
    EXPECT_EQ(printed.Text(), dialogs.Messages[0].Text);
    EXPECT_EQ(dialogs.Messages.size(), 1u);  // shown only where the command started

    dialogs.PdfPath = dir.File(QStringLiteral("again.pdf"));
    Click(false, 1);
    EXPECT_EQ(dialogs.Messages.size(), 1u);
    EXPECT_EQ(ReadPdf(dialogs.PdfPath).Pages, 1);
}

TEST_F(PrintTest, ADocumentBrokenOffLeavesThePrinterReadyForTheNext)
{
    platform::Printer& printer = platform::DefaultPrinter();
    printer.QtPrinter().setOutputFormat(QPrinter::PdfFormat);
    printer.QtPrinter().setOutputFileName(dialogs.PdfPath);
    ASSERT_TRUE(printer.BeginDoc());
    printer.Canvas().TextOut(500, 500, QStringLiteral("ПЕРВЫЙ"));
    ASSERT_TRUE(printer.NewPage());
    // A command that stops here leaves the document open; the next one starts afresh.
    ASSERT_TRUE(printer.BeginDoc());
    printer.Canvas().TextOut(500, 500, QStringLiteral("ВТОРОЙ"));
    ASSERT_TRUE(printer.EndDoc());
    EXPECT_FALSE(printer.Printing());

    const PdfText pdf = ReadPdf(dialogs.PdfPath);
    EXPECT_EQ(pdf.Pages, 1);
    EXPECT_EQ(pdf.All(QStringLiteral("ВТОРОЙ")).size(), 1u);
    EXPECT_TRUE(pdf.All(QStringLiteral("ПЕРВЫЙ")).empty());
}

// With holiday marking on (the default), the year's holidays and moved days
// off are bold and one legend line explains them; the decree's calendar of
// the year decides, so a day the rules alone would give off but the decree
// moved elsewhere stays plain, and so does a Saturday made a working day.
class PrintHolidays : public PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        ASSERT_TRUE(platform::WriteBoolPreference(QString::fromStdString(state.ExeDir),
                                                  platform::prefs::HolidayMarking, true));
    }

    // The recorded text of `day` in the block of `month`: one of its first
    // seven rows (the weekday rows), after the month's title.
    const CanvasOp* DayOp(int month, int day) const
    {
        const QString title = QString::fromUtf8(MonthDescs[month].Name);
        size_t i = 0;
        while (i < ops.size() && !(ops[i].Name == QLatin1String("TextOut") && ops[i].Text == title))
            ++i;
        int cells = 0;
        for (++i; i < ops.size() && cells < 7 * 7; ++i) {
            if (ops[i].Name != QLatin1String("TextOut"))
                continue;
            ++cells;
            if (ops[i].Text.trimmed() == QString::number(day))
                return &ops[i];
        }
        return nullptr;
    }

    static QString Fonts(const QString& pdf)
    {
        QProcess p;
        p.start(QStringLiteral("pdffonts"), {pdf});
        EXPECT_TRUE(p.waitForFinished(60000));
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

TEST_F(PrintHolidays, HolidaysAndMovedDaysOffOf2025AreBoldWorkingDaysPlain)
{
    Click(true, 1);
    ASSERT_TRUE(dialogs.Messages.empty()) << dialogs.Texts().join(QStringLiteral("; ")).toStdString();
    // 2025 by the decree of 04.10.2024 No. 1335 and the Labour Code.
    struct Day {
        int month, day;
        bool bold;
    };
    for (const Day& d : {Day{1, 1, true}, Day{1, 8, true}, Day{1, 9, false},
                         Day{2, 23, true},    // a Sunday holiday: its day off went to 8 May
                         Day{2, 24, false},   // so the Monday after stays a working day
                         Day{3, 8, true}, Day{3, 10, false}, Day{5, 2, true}, Day{5, 8, true},
                         Day{5, 12, false}, Day{6, 12, true}, Day{6, 13, true},
                         Day{11, 1, false},   // the Saturday made a working day
                         Day{11, 3, true}, Day{11, 4, true}, Day{11, 5, false}, Day{12, 31, true},
                         Day{12, 30, false}}) {
        const CanvasOp* op = DayOp(d.month, d.day);
        ASSERT_NE(op, nullptr) << d.day << "." << d.month;
        EXPECT_EQ(op->FontBold, d.bold) << d.day << "." << d.month;
        EXPECT_EQ(op->FontSize, 10) << d.day << "." << d.month;
    }
    // The weekday names, week numbers and the other legend lines stay plain.
    for (const CanvasOp& op : OpsNamed(ops, "TextOut"))
        if (!op.Text.trimmed().isEmpty() && !op.Text.trimmed().front().isDigit() &&
            !op.Text.startsWith(QStringLiteral("Жирным")))
            EXPECT_FALSE(op.FontBold) << op.Text.toStdString();
    EXPECT_FALSE(platform::DefaultPrinter().Canvas().FontBold());

    // The real page: still one page, the holiday line under the two others
    // in a bold face of its own.
    const PdfText pdf = ReadPdf(dialogs.PdfPath);
    EXPECT_EQ(pdf.Pages, 1);
    const auto bold = pdf.All(QStringLiteral("Жирным"));
    const auto holidays = pdf.All(QStringLiteral("праздники"));
    const auto numbers = pdf.All(QStringLiteral("Номер"));
    ASSERT_EQ(bold.size(), 1u);
    ASSERT_EQ(holidays.size(), 1u);
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_LT(bold[0].X, numbers[0].X);  // at the margin, where the lines begin
    EXPECT_GT(bold[0].Y, std::max(numbers[0].Y, numbers[1].Y) + 5);
    EXPECT_NEAR(holidays[0].Y, bold[0].Y, 1.0);
    EXPECT_TRUE(Fonts(dialogs.PdfPath).contains(QStringLiteral("Bold")));

    // Marking turned off: the same page has no bold face and no holiday line.
    ASSERT_TRUE(platform::WriteBoolPreference(QString::fromStdString(state.ExeDir),
                                              platform::prefs::HolidayMarking, false));
    dialogs.PdfPath = dir.File(QStringLiteral("off.pdf"));
    Click(true, 1);
    EXPECT_FALSE(Fonts(dialogs.PdfPath).contains(QStringLiteral("Bold")));
    EXPECT_TRUE(ReadPdf(dialogs.PdfPath).All(QStringLiteral("Жирным")).empty());
}

// Without semester information the holiday line is the only legend line, at
// the top of the legend; a year before the rules marks nothing.
TEST_F(PrintHolidays, HolidayLineStandsAloneWithoutSemesterInformationAndNotBefore2005)
{
    Click(false, 0);
    const Metrics m = Measure(QStringLiteral("2025 ГОД"));
    const CanvasOp* line = TextOp(ops, QStringLiteral("Жирным шрифтом — праздники и перенесённые выходные"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Args, (QVector<int>{400, m.blockTop(12) + m.blockHeight() + 100}));
    EXPECT_TRUE(line->FontBold);
    EXPECT_EQ(TextOp(ops, QStringLiteral("*  - Номер учебной недели")), nullptr);
    EXPECT_EQ(ReadPdf(dialogs.PdfPath).Pages, 1);

    Child<QLineEdit>(*form, "EdYear")->setText(QStringLiteral("2004"));
    ops.clear();
    Click(true, 1);
    EXPECT_EQ(TextOp(ops, QStringLiteral("Жирным шрифтом — праздники и перенесённые выходные")), nullptr);
    for (const CanvasOp& op : OpsNamed(ops, "TextOut"))
        EXPECT_FALSE(op.FontBold) << op.Text.toStdString();
}

}  // namespace
