// SPDX-License-Identifier: GPL-3.0-or-later
// The image export window: drawing of the year picture, its controls, and
// the picture files it writes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <cctype>
#include <cstdio>
#include <ostream>
#include <jpeglib.h>

#include "platform/Application.h"
#include "platform/Image.h"
#include "platform/Files.h"
#include "ui/HolidayShown.h"
#include "platform/ImageFiles.h"
#include "ui/Main.h"
#include "model/MainData.h"
#include "platform/Preferences.h"
#include "platform/Printer.h"
#include "ScriptedDialogs.h"
#include "platform/StaticText.h"
#include "TempProgramDir.h"
#include "ui/ToView.h"
#include "Widgets.h"

namespace {

using platform::CanvasOp;

// Weekend-row colour expected once the window has been shown. Tests compare it exactly against
// recorded font colours and against picture pixels.
const QColor kRed190(190, 0, 0);
// Background and field colours set by UseColors. They differ from black frames, white and kRed190,
// so exact pixel counts against them pick out only background or field.
const QColor kBackground(30, 120, 200);
const QColor kField(250, 240, 160);

// One cell of a drawn month block, taken from the recorded drawing calls.
struct DrawnCell {
    // Text of the TextOut call that closed this cell.
    QString Text;
    // Where that text was drawn: the call's first two arguments.
    QPoint TextAt;
    // Set only when a Rectangle call came after the previous cell's text and before this one.
    bool Framed = false;
    QVector<int> Frame;  // left, top, right, bottom (exclusive)
    // Font weight and colour recorded with the TextOut call.
    bool Bold = false;
    QColor Color;
};

// The month block of month `m` in the recorded calls: its 63 cells, row by row.
struct DrawnBlock {
    // Cells in drawing order: 9 rows of 7, column 1 holding the row label and columns 2 to 7 the
    // weeks.
    std::vector<DrawnCell> Cells;
    // Maps 1-based (row, col) to the index (row - 1) * 7 + (col - 1). For example (2, 1) gives 7
    // and (9, 7) gives 62, the last one. It needs all 63 cells, which is why the tests assert the
    // size first.
    const DrawnCell& At(int row, int col) const { return Cells[(row - 1) * 7 + (col - 1)]; }
    // Cell width, taken as the x distance between the text origins of the first two cells of row
    // 1. Each text is assumed to sit at the same offset in its cell.
    int W() const { return At(1, 2).TextAt.x() - At(1, 1).TextAt.x(); }
    // Row height, taken the same way from the text y of rows 1 and 2 in column 1.
    int R() const { return At(2, 1).TextAt.y() - At(1, 1).TextAt.y(); }
    // Top-left corner of cell (row, col).
    QPoint Origin(int row, int col) const { return At(row, col).TextAt - QPoint(W() / 4, 10); }
};

// Finds the TextOut of the month's name, then takes the next 63 TextOut calls as cells. A
// Rectangle seen between two texts frames the cell whose text follows it, and other calls such as
// FillRect are ignored. If the title never appears, i ends at ops.size() and the block comes back
// empty.
DrawnBlock FindBlock(const std::vector<CanvasOp>& ops, int month)
{
    DrawnBlock block;
    // The month's title as drawn: the name from MonthDescs, indexed by the month number the tests
    // pass, 1 to 12.
    const QString title = QString::fromUtf8(MonthDescs[month].Name);
    size_t i = 0;
    // The first TextOut with this exact text wins.
    while (i < ops.size() && !(ops[i].Name == "TextOut" && ops[i].Text == title))
        ++i;
    // Holds the frame seen since the last text. It is reset after each TextOut, so a frame belongs
    // only to the text drawn after it.
    DrawnCell pending;
    // ++i steps past the title. The 63-cell limit keeps the next month's calls and the legend out
    // of the block.
    for (++i; i < ops.size() && block.Cells.size() < 63; ++i) {
        if (ops[i].Name == "Rectangle") {
            pending.Framed = true;
            // If several Rectangles come before one text, the last one's arguments are kept.
            pending.Frame = ops[i].Args;
        } else if (ops[i].Name == "TextOut") {
            pending.Text = ops[i].Text;
            pending.TextAt = QPoint(ops[i].Args[0], ops[i].Args[1]);
            pending.Bold = ops[i].FontBold;
            pending.Color = ops[i].FontColor;
            block.Cells.push_back(pending);
            pending = DrawnCell();
        }
    }
    return block;
}

// First TextOut of the recording. For a whole drawing this is the year title. With no text at all
// it returns a static default-constructed op, so callers can read its fields without a check.
const CanvasOp& FirstText(const std::vector<CanvasOp>& ops)
{
    static const CanvasOp none;
    for (const CanvasOp& op : ops)
        if (op.Name == "TextOut")
            return op;
    return none;
}

// Compares red, green and blue one by one; alpha is ignored. For example (190, 3, 0) is near
// kRed190 at tolerance 3 but not at 2.
bool Near(QRgb a, const QColor& b, int tolerance)
{
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
           std::abs(qBlue(a) - b.blue()) <= tolerance;
}

// Pixels of `rect` in `image` within `tolerance` of `color`.
int CountNear(const QImage& image, const QRect& rect, const QColor& color, int tolerance = 0)
{
    // Both loop bounds are inclusive. QRect's right() is left() + width() - 1, so a rect w wide
    // covers exactly w columns. Tolerance 0 counts exact RGB matches only.
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            n += Near(image.pixel(x, y), color, tolerance) ? 1 : 0;
    return n;
}

// The inside of cell (row, col), its frame left out.
QRect Inside(const DrawnBlock& b, int row, int col)
{
    // Moves 2 pixels in from the cell's corner and keeps W - 5 by R - 5. For example, with W = 40
    // it spans x from o + 2 to o + 36, clear of this cell's frame at o and of the right-hand frame
    // and gap near o + W - 1.
    const QPoint o = b.Origin(row, col);
    return QRect(o.x() + 2, o.y() + 2, b.W() - 5, b.R() - 5);
}

// Column of row `row` whose cell holds a day number.
int ColumnWithNumber(const DrawnBlock& b, int row)
{
    // Cells without a day hold a single space. The search covers only week columns 2 to 7 and
    // returns 0 when the row has no day, so callers need a row that has at least one number.
    for (int col = 2; col <= 7; ++col)
        if (b.At(row, col).Text != QStringLiteral(" "))
            return col;
    return 0;
}

// Fixture: a state for 2024 with both semesters and semester information on, a recording list for
// canvas calls, and scripted dialogs. The application palette is saved and restored because
// several tests change it.
class ToViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state.SelYear = 2024;
        state.Sem1 = TSemester{1, 9, 18, 1, 1, 0, 0, 0, 0, 0};
        state.Sem2 = TSemester{9, 2, 18, 1, 1, 0, 0, 0, 0, 0};
        // The year must be computed before any window draws; a failed ASSERT in SetUp stops the
        // test before its body runs.
        ASSERT_TRUE(CalcYear(state, 2024));
        // With semester information on, the drawing ends with the two legend lines that later
        // tests count.
        state.WithSemInfo = 1;
        // Restored in TearDown so that palette changes made by one test do not reach the system
        // colours of the next.
        savedPalette_ = QApplication::palette();
    }
    void TearDown() override
    {
        QApplication::setPalette(savedPalette_);
    }

    // Draws the window's picture as a showing does, recording the calls.
    const QImage& Show(TToViewForm1& form)
    {
        // Clears the list and attaches the recorder before FormShow, so ops holds only this
        // showing's calls. The returned reference points into the form's image and changes with
        // later drawings, so tests copy it when they need a fixed picture.
        ops.clear();
        // The recorder stays attached after the call returns, so later drawings keep appending to
        // ops until it is cleared.
        Child<platform::Image>(form, "Image1")->Canvas().SetRecorder(&ops);
        form.FormShow();
        return Child<platform::Image>(form, "Image1")->Picture();
    }
    // Runs `handler` (by default a plain redraw), recording the calls.
    const QImage& Redraw(TToViewForm1& form, void (TToViewForm1::*handler)() = &TToViewForm1::RedrawImage)
    {
        // Same as Show, but calls any parameterless handler of the window through a member
        // pointer, for example a combo box click handler.
        ops.clear();
        Child<platform::Image>(form, "Image1")->Canvas().SetRecorder(&ops);
        (form.*handler)();
        return Child<platform::Image>(form, "Image1")->Picture();
    }
    // Fixed colours for background and field, so pixel checks do not depend on the platform
    // palette.
    void UseColors(TToViewForm1& form)
    {
        Child<platform::StaticText>(form, "StTxtFon")->SetColor(kBackground);
        Child<platform::StaticText>(form, "StTxtField")->SetColor(kField);
    }

    // Canvas calls of the latest Show or Redraw, read by FindBlock and FirstText.
    std::vector<CanvasOp> ops;
    // Supplies scripted answers to the colour, save and modal dialogs, and collects the messages
    // shown.
    ScriptedDialogs dialogs;
    QPalette savedPalette_;
    TProgramState state;
};

// ---------------------------------------------------------------- window

TEST_F(ToViewTest, WindowStartsWithItsTextsListsAndColours)
{
    // Checks the freshly built window: title, swatch hints, item lists and starting selections,
    // before any showing.
    TToViewForm1 form{state};
    EXPECT_EQ(form.windowTitle(),
              QStringLiteral(" Подготовка изображения для сохранения в файл формата  *.jpg"));
    // Each swatch or button paired with its expected hint; the loop names the widget when one
    // differs.
    const std::vector<std::pair<QWidget*, const char*>> hints = {
        {Child<platform::StaticText>(form, "StTxtFon"), " Установить цвет фона для календаря ( Click )"},
        {Child<platform::StaticText>(form, "StTxtField"), " Установить цвет полей календаря ( Click )"},
        {Child<platform::StaticText>(form, "StTxtWday"), " Установить цвет чисел в календаре ( Click )"},
        {Child<platform::StaticText>(form, "StTxtFDay"), " Установить цвет выходных дней ( Click )"},
        {Child<platform::StaticText>(form, "StTxtText"), " Установить цвет текста в календаре ( Click )"},
        {Child<QToolButton>(form, "SpButUnDoColors"), "Восстановить начальные цвета"},
        {Child<QToolButton>(form, "SpButSaveImg"), "Сохранить изображение календаря в файл *.jpg"},
    };
    for (const auto& [widget, hint] : hints)
        EXPECT_EQ(widget->toolTip(), QString::fromUtf8(hint)) << widget->objectName().toStdString();
    EXPECT_EQ(Child<QLabel>(form, "Label4")->text(), QStringLiteral("Цвет выходных"));
    // Item texts of both combo boxes, collected in order so the comparison also checks their
    // order.
    QStringList bolds, borders;
    for (int i = 0; i < Child<platform::ComboBox>(form, "CmbBoxBolds")->count(); ++i)
        bolds << Child<platform::ComboBox>(form, "CmbBoxBolds")->itemText(i);
    for (int i = 0; i < Child<platform::ComboBox>(form, "CmbBoxBorder")->count(); ++i)
        borders << Child<platform::ComboBox>(form, "CmbBoxBorder")->itemText(i);
    EXPECT_EQ(bolds, (QStringList{QStringLiteral(" Обычный шрифт"), QStringLiteral(" Выделить выходные"),
                                  QStringLiteral(" Выделить будни"), QStringLiteral(" Выделить все")}));
    EXPECT_EQ(borders, (QStringList{QStringLiteral(" Обычная рамка"), QStringLiteral(" Двойная рамка")}));
    EXPECT_EQ(Child<platform::ComboBox>(form, "CmbBoxBolds")->currentText(), QStringLiteral(" Обычный шрифт"));
    // Item 0, the plain frame, is selected at the start.
    EXPECT_EQ(Child<platform::ComboBox>(form, "CmbBoxBorder")->ItemIndex(), 0);
    // Other tests find this swatch at kRed190 after a showing.
    EXPECT_EQ(Child<platform::StaticText>(form, "StTxtFDay")->Color(), QColor(Qt::red));  // until the first showing
    // The number swatch follows the palette's tooltip-text role rather than holding a fixed
    // colour.
    EXPECT_EQ(Child<platform::StaticText>(form, "StTxtWday")->SystemColor(), QPalette::ToolTipText);
    EXPECT_FALSE(Child<QToolButton>(form, "SpButUnDoColors")->icon().isNull());
    EXPECT_FALSE(Child<QToolButton>(form, "SpButSaveImg")->icon().isNull());
    // The scroll box grows with the window.
    form.show();
    // After a resize the scroll box keeps 8 pixels at the sides and bottom and 72 at the top: 600
    // - 16 = 584 wide and 700 - 72 - 8 = 620 high.
    form.resize(600, 700);
    EXPECT_EQ(Child<QScrollArea>(form, "ScrollBox1")->geometry(), QRect(8, 72, 584, 620));
    // Hidden again so the window does not stay on screen for later tests.
    form.hide();
}

// ---------------------------------------------------------------- drawing

TEST_F(ToViewTest, PictureHasTheSizeAndBackgroundAndTwelveBlocksOfNineRows)
{
    TToViewForm1 form{state};
    UseColors(form);
    const QImage& pic = Show(form);
    // The picture has a fixed 900 by 1420 size, and the image widget takes the same size.
    ASSERT_EQ(pic.size(), QSize(900, 1420));
    EXPECT_EQ(Child<platform::Image>(form, "Image1")->size(), QSize(900, 1420));
    // All four corners hold the background, so the background fills the whole picture.
    for (QPoint corner : {QPoint(0, 0), QPoint(899, 0), QPoint(0, 1419), QPoint(899, 1419)})
        EXPECT_EQ(QColor(pic.pixel(corner)), kBackground);
    EXPECT_EQ(FirstText(ops).Text, QStringLiteral("2024 ГОД"));
    // Every month block has 63 cells, labelled from Monday in row 1 to Sunday in row 7.
    for (int m = 1; m <= 12; ++m) {
        const DrawnBlock b = FindBlock(ops, m);
        ASSERT_EQ(b.Cells.size(), 63u) << m;
        EXPECT_EQ(b.At(1, 1).Text, QStringLiteral("Пн"));
        EXPECT_EQ(b.At(7, 1).Text, QStringLiteral("Вс"));
    }
    // Row 9's label is the double asterisk that the second legend line explains.
    EXPECT_EQ(FindBlock(ops, 10).At(9, 1).Text, QStringLiteral("**"));
    // Blocks stand 20 pixels apart: March's left is January's right + 20 twice.
    const DrawnBlock jan = FindBlock(ops, 1), mar = FindBlock(ops, 3), apr = FindBlock(ops, 4);
    EXPECT_EQ(jan.Origin(1, 1).x(), 20);
    // For example, with W = 40 a block is 280 wide, so March starts at 20 + 2 × 300 = 620.
    EXPECT_EQ(mar.Origin(1, 1).x(), 20 + 2 * (7 * jan.W() + 20));
    EXPECT_EQ(apr.Origin(1, 1).x(), 20);
    // April starts a new row of blocks, below January's last row plus the gap.
    EXPECT_GT(apr.Origin(1, 1).y(), jan.Origin(9, 1).y() + jan.R() + 20);
    // The field colour fills the cells.
    EXPECT_GT(CountNear(pic, Inside(jan, 9, 2), kField), (jan.W() - 5) * (jan.R() - 5) / 2);
}

// Frame modes compared pixel by pixel: plain, double, and no item selected.
TEST_F(ToViewTest, DoubleFrameLeavesOnePixelOfBackgroundBetweenCellsSingleFrameNone)
{
    TToViewForm1 form{state};
    UseColors(form);

    // Single frame: neighbours share their line; no background inside the grid.
    Child<platform::ComboBox>(form, "CmbBoxBorder")->SetItemIndex(0);
    {
        const QImage& pic = Show(form);
        const DrawnBlock b = FindBlock(ops, 1);
        const QPoint o = b.Origin(1, 1);
        // The whole grid of January; the +1 keeps the closing right and bottom lines, for example
        // 7 × 40 + 1 = 281 pixels wide when W = 40.
        const QRect grid(o.x(), o.y(), 7 * b.W() + 1, 9 * b.R() + 1);
        // No background pixel anywhere in the grid: single frames touch, and the field colour
        // fills the rest.
        EXPECT_EQ(CountNear(pic, grid, kBackground), 0);
        const QPoint c = b.Origin(2, 3);  // a line shared by cells (2, 2) and (2, 3)
        for (int y = c.y(); y <= c.y() + b.R(); ++y)
            EXPECT_EQ(QColor(pic.pixel(c.x(), y)), QColor(Qt::black)) << y;
    }

    // Double frame: each cell closed on its own, one pixel of background between.
    Child<platform::ComboBox>(form, "CmbBoxBorder")->SetItemIndex(1);
    {
        // Redrawn through the frame combo's handler, as a user's choice would do.
        const QImage& pic = Redraw(form, &TToViewForm1::CmbBoxBorderClick);
        const DrawnBlock b = FindBlock(ops, 1);
        // Stops at row 8 and column 6, so every gap checked has a neighbour on its right and
        // below.
        for (int row = 1; row <= 8; ++row) {
            for (int col = 1; col <= 6; ++col) {
                const QPoint o = b.Origin(row, col);
                // The gap is expected at o + W - 1, with black at gapX - 1 (this cell's right
                // edge) and at gapX + 1 (the next cell's left edge). The same holds vertically.
                // Probing 3 pixels in from the corner keeps clear of where the lines cross.
                const int gapX = o.x() + b.W() - 1, gapY = o.y() + b.R() - 1;
                EXPECT_EQ(QColor(pic.pixel(gapX, o.y() + 3)), kBackground) << row << "," << col;
                EXPECT_EQ(QColor(pic.pixel(o.x() + 3, gapY)), kBackground) << row << "," << col;
                EXPECT_EQ(QColor(pic.pixel(gapX - 1, o.y() + 3)), QColor(Qt::black));
                EXPECT_EQ(QColor(pic.pixel(gapX + 1, o.y() + 3)), QColor(Qt::black));
                EXPECT_EQ(QColor(pic.pixel(o.x() + 3, gapY - 1)), QColor(Qt::black));
                EXPECT_EQ(QColor(pic.pixel(o.x() + 3, gapY + 1)), QColor(Qt::black));
            }
        }
    }

    // No frame item: no rectangles at all, the texts on small boxes of field colour.
    Child<platform::ComboBox>(form, "CmbBoxBorder")->SetItemIndex(-1);
    {
        // Index -1 leaves no frame item selected.
        const QImage& pic = Redraw(form, &TToViewForm1::CmbBoxBorderClick);
        // No Rectangle call at all in this drawing.
        EXPECT_EQ(std::count_if(ops.begin(), ops.end(), [](const CanvasOp& op) { return op.Name == "Rectangle"; }), 0);
        const DrawnBlock b = FindBlock(ops, 1);
        const QPoint o = b.Origin(1, 1);
        // Just inside where a frame would be there is background, while the text origin lies on
        // field colour.
        EXPECT_EQ(QColor(pic.pixel(o.x() + 1, o.y() + 1)), kBackground);
        EXPECT_EQ(QColor(pic.pixel(b.At(1, 1).TextAt)), kField);
    }
}

// Font of each page row in each emphasis mode: {mode, bold rows 1-5, bold rows 6-7}.
struct EmphasisCase {
    // Index given to CmbBoxBolds: 0 none, 1 weekends, 2 workdays, 3 all, as in the item list
    // checked above.
    int Mode;
    bool WorkdaysBold;
    bool WeekendsBold;
};

// Used by GoogleTest to name the parameter in failure messages.
void PrintTo(const EmphasisCase& c, std::ostream* os)
{
    *os << "mode " << c.Mode;
}

class EmphasisTest : public ToViewTest, public ::testing::WithParamInterface<EmphasisCase> {};

TEST_P(EmphasisTest, RowsGetTheirColourAndWeight)
{
    // Sets the number colour and shows once, then selects the mode and redraws through the combo
    // handler, as a user would.
    const EmphasisCase c = GetParam();
    TToViewForm1 form{state};
    Child<platform::StaticText>(form, "StTxtWday")->SetColor(QColor(0, 0, 160));
    Show(form);
    Child<platform::ComboBox>(form, "CmbBoxBolds")->SetItemIndex(c.Mode);
    Redraw(form, &TToViewForm1::CmbBoxBoldsClick);
    for (int m : {1, 12}) {
        const DrawnBlock b = FindBlock(ops, m);
        for (int row = 1; row <= 9; ++row) {
            // Rows 6 and 7 are the weekend rows. Rows 8 and 9 are never bold, and rows 1 to 5
            // follow the workday flag.
            const bool weekend = row == 6 || row == 7;
            const bool bold = row <= 5 ? c.WorkdaysBold : weekend ? c.WeekendsBold : false;
            for (int col = 1; col <= 7; ++col) {
                EXPECT_EQ(b.At(row, col).Bold, bold) << "mode " << c.Mode << " row " << row;
                // Weekend rows take kRed190 whatever the number colour is; every other row takes
                // the chosen number colour.
                EXPECT_EQ(b.At(row, col).Color, weekend ? kRed190 : QColor(0, 0, 160));
            }
        }
    }
    // Every drawing with an item selected leaves a regular title for the next.
    Redraw(form);
    // The title of this plain redraw is regular after a drawing in which a mode item was selected.
    EXPECT_FALSE(FirstText(ops).FontBold);
}

// One case per item, in item order.
INSTANTIATE_TEST_SUITE_P(Modes, EmphasisTest,
                         ::testing::Values(EmphasisCase{0, false, false}, EmphasisCase{1, false, true},
                                           EmphasisCase{2, true, false}, EmphasisCase{3, true, true}));

TEST_F(ToViewTest, WithoutEmphasisItemRowsKeepTheMonthTitleFontAndTheNextTitleIsBold)
{
    state.WithSemInfo = 0;  // no legend, which would set the style back to regular
    TToViewForm1 form{state};
    Child<platform::StaticText>(form, "StTxtText")->SetColor(QColor(0, 100, 0));
    Show(form);
    EXPECT_FALSE(FirstText(ops).FontBold);  // the first drawing: regular
    // Emitting textEdited as if the user typed over the editable combo; the test expects that this
    // leaves no item selected.
    emit Child<platform::ComboBox>(form, "CmbBoxBolds")->lineEdit()->textEdited(QStringLiteral("typed over"));
    ASSERT_EQ(Child<platform::ComboBox>(form, "CmbBoxBolds")->ItemIndex(), -1);
    Redraw(form);
    // May's rows 1, 6 and 9 are checked in column 2: bold and in the text colour, where the item
    // modes would give their own weights and colours.
    const DrawnBlock b = FindBlock(ops, 5);
    for (int row : {1, 6, 9}) {
        EXPECT_TRUE(b.At(row, 2).Bold) << row;
        EXPECT_EQ(b.At(row, 2).Color, QColor(0, 100, 0)) << row;
    }
    Redraw(form);
    // The next drawing's title comes out bold, at size 14.
    EXPECT_TRUE(FirstText(ops).FontBold);
    EXPECT_EQ(FirstText(ops).FontSize, 14);
}

TEST_F(ToViewTest, WeekendRowsAreRed190AfterEveryShowingOtherChoicesStay)
{
    TToViewForm1 form{state};
    UseColors(form);
    Child<platform::ComboBox>(form, "CmbBoxBolds")->SetItemIndex(1);  // bold weekends: solid strokes to look at
    const QColor blue(0, 0, 230), green(0, 150, 0);
    // Counts pixels of a colour inside February's first numbered cell of rows 6 and 7. It reads
    // both ops and the current picture, so ops must hold a complete drawing when it is called.
    auto weekendPixels = [&](const QColor& color) {
        const DrawnBlock b = FindBlock(ops, 2);
        const QImage& pic = Child<platform::Image>(form, "Image1")->Picture();
        return CountNear(pic, Inside(b, 6, ColumnWithNumber(b, 6)), color) +
               CountNear(pic, Inside(b, 7, ColumnWithNumber(b, 7)), color);
    };

    // Answers are used in order: blue for the weekend swatch, then green for the number swatch.
    dialogs.ColorAnswers = {blue, green};
    // First modal showing: weekends are red, clicking the weekend swatch redraws them blue, then
    // the number swatch is set to green.
    dialogs.ModalScripts.push_back([&](QWidget*) {
        EXPECT_GT(weekendPixels(kRed190), 0);
        Child<platform::Image>(form, "Image1")->Canvas().SetRecorder(&ops);
        ops.clear();
        emit Child<platform::StaticText>(form, "StTxtFDay")->Click();
        EXPECT_EQ(weekendPixels(kRed190), 0);
        EXPECT_GT(weekendPixels(blue), 0);
        ops.clear();
        emit Child<platform::StaticText>(form, "StTxtWday")->Click();
    });
    // Second showing: the weekend colour is back to kRed190, while the number colour and the bold
    // choice survive.
    dialogs.ModalScripts.push_back([&](QWidget*) {
        EXPECT_EQ(Child<platform::StaticText>(form, "StTxtFDay")->Color(), kRed190);
        EXPECT_GT(weekendPixels(kRed190), 0);
        EXPECT_EQ(weekendPixels(blue), 0);
        EXPECT_EQ(Child<platform::StaticText>(form, "StTxtWday")->Color(), green);
        EXPECT_EQ(Child<platform::ComboBox>(form, "CmbBoxBolds")->ItemIndex(), 1);
        const DrawnBlock b = FindBlock(ops, 2);
        // Tolerance 50 because smoothed text edges mix green with the field.
        EXPECT_GT(CountNear(Child<platform::Image>(form, "Image1")->Picture(), Inside(b, 3, ColumnWithNumber(b, 3)), green, 50), 0);
    });
    Child<platform::Image>(form, "Image1")->Canvas().SetRecorder(&ops);
    // Each ShowModal runs the next queued script; ModalCount and the empty queue confirm that both
    // ran.
    platform::Dialogs().ShowModal(&form);
    ops.clear();
    platform::Dialogs().ShowModal(&form);
    EXPECT_EQ(dialogs.ModalCount, 2);
    EXPECT_TRUE(dialogs.ModalScripts.empty());
}

TEST_F(ToViewTest, ColourDialogOpensOnTheSwatchColourCancelChangesNothing)
{
    // Recognisable Base and ButtonText colours, so system-coloured swatches can be told apart in
    // the recorded dialog initials.
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Base, QColor(250, 250, 240));
    palette.setColor(QPalette::ButtonText, QColor(0, 120, 0));
    QApplication::setPalette(palette);
    TToViewForm1 form{state};
    Show(form);
    const QColor blue(10, 20, 200);
    // An invalid QColor answer stands for a cancelled dialog. Here the field and weekend swatch
    // dialogs are cancelled.
    dialogs.ColorAnswers = {blue, QColor(), QColor(200, 0, 200), QColor()};
    emit Child<platform::StaticText>(form, "StTxtFon")->Click();
    // Copy of the picture after the background change, taken before the later clicks.
    const QImage before = Redraw(form);
    ops.clear();
    emit Child<platform::StaticText>(form, "StTxtField")->Click();  // cancelled
    EXPECT_TRUE(ops.empty());          // no redraw
    // After the cancel, the field swatch still follows the palette.
    EXPECT_TRUE(Child<platform::StaticText>(form, "StTxtField")->IsSystemColor());
    emit Child<platform::StaticText>(form, "StTxtText")->Click();
    emit Child<platform::StaticText>(form, "StTxtFDay")->Click();  // cancelled
    // Each opening shows the colour of the swatch clicked, a system colour as
    // the palette has it now, not the colour last confirmed.
    const std::vector<QColor> initials = {QColor(250, 250, 240), QColor(250, 250, 240), QColor(0, 120, 0), kRed190};
    // Both background and field open on the palette's Base colour, text on ButtonText, and
    // weekends on kRed190.
    EXPECT_EQ(dialogs.ColorInitials, initials);
    EXPECT_EQ(QColor(before.pixel(0, 0)), blue);
    EXPECT_EQ(Child<platform::StaticText>(form, "StTxtText")->Color(), QColor(200, 0, 200));
    // The swatch set by the dialog opens on its new colour.
    dialogs.ColorAnswers = {QColor()};
    emit Child<platform::StaticText>(form, "StTxtFon")->Click();
    // The background swatch now opens on the blue confirmed earlier.
    EXPECT_EQ(dialogs.ColorInitials.back(), blue);
}

// The chosen colours are kept in the preferences file of the data folder.
TEST_F(ToViewTest, ChosenColoursComeBackInANewWindowUndoForgetsThem)
{
    // Temporary data folder; the preference functions read and write the colours there.
    QTemporaryDir data;
    state.ExeDir = platform::ToStd(data.path());
    const QColor blue(10, 20, 200), green(0, 150, 0), violet(120, 0, 160);
    {
        TToViewForm1 form{state};
        Show(form);
        // Three swatches are changed in the first window, which is destroyed at the end of the
        // block.
        dialogs.ColorAnswers = {blue, green, violet};
        emit Child<platform::StaticText>(form, "StTxtFon")->Click();
        emit Child<platform::StaticText>(form, "StTxtWday")->Click();
        emit Child<platform::StaticText>(form, "StTxtFDay")->Click();
    }
    // No file of this name is written in the data folder; the colour reads back through
    // ReadColourPreference under the key "picture/StTxtFon".
    EXPECT_FALSE(QFile::exists(data.filePath(QStringLiteral("godnik.ini"))));
    EXPECT_EQ(platform::ReadColourPreference(data.path(), QStringLiteral("picture/StTxtFon"), QColor()), blue);

    TToViewForm1 again{state};
    // Read at the first showing: the window is made before the data folder is known.
    Show(again);
    EXPECT_EQ(Child<platform::StaticText>(again, "StTxtFon")->Color(), blue);
    EXPECT_EQ(Child<platform::StaticText>(again, "StTxtWday")->Color(), green);
    EXPECT_EQ(Child<platform::StaticText>(again, "StTxtFDay")->Color(), violet);  // also at every showing
    // Swatches that were never changed stay on system colours in the new window.
    EXPECT_TRUE(Child<platform::StaticText>(again, "StTxtField")->IsSystemColor());
    EXPECT_TRUE(Child<platform::StaticText>(again, "StTxtText")->IsSystemColor());
    // The kept background colour is already used in that first drawing.
    EXPECT_EQ(QColor(Child<platform::Image>(again, "Image1")->Picture().pixel(0, 0)), blue);
    Show(again);
    EXPECT_EQ(Child<platform::StaticText>(again, "StTxtFDay")->Color(), violet);

    // After undo, a new window finds no kept colours: the number and background swatches follow
    // the palette again and the weekend colour is the default.
    Redraw(again, &TToViewForm1::SpButUnDoColorsClick);
    TToViewForm1 afterUndo{state};
    Show(afterUndo);
    EXPECT_TRUE(Child<platform::StaticText>(afterUndo, "StTxtFon")->IsSystemColor());
    EXPECT_TRUE(Child<platform::StaticText>(afterUndo, "StTxtWday")->IsSystemColor());
    EXPECT_EQ(Child<platform::StaticText>(afterUndo, "StTxtFDay")->Color(), kRed190);
}

// No kept colour: the picture is the one drawn without any data folder, bit
// for bit, also when the preferences file holds other settings.
TEST_F(ToViewTest, WithoutKeptColoursThePictureIsUnchanged)
{
    TToViewForm1 plain{state};
    // Reference picture from a window whose state has no data folder set, copied because the
    // reference points into that window's image.
    const QImage expected = Show(plain).copy();
    QTemporaryDir empty;
    QTemporaryDir others;
    // A preferences file that holds only the holiday marking setting.
    ASSERT_TRUE(platform::WriteBoolPreference(others.path(), platform::prefs::HolidayMarking, false));
    // Both folders must give the same picture bit for bit, with every listed swatch on system
    // colours.
    for (const QTemporaryDir* data : {&empty, &others}) {
        state.ExeDir = platform::ToStd(data->path());
        TToViewForm1 form{state};
        EXPECT_EQ(Show(form), expected);
        for (const char* name : {"StTxtFon", "StTxtField", "StTxtWday", "StTxtText"})
            EXPECT_TRUE(Child<platform::StaticText>(form, name)->IsSystemColor()) << name;
    }
}

TEST_F(ToViewTest, UndoSetsSystemColoursResolvedWhenDrawing)
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Base, QColor(250, 250, 240));
    palette.setColor(QPalette::ToolTipText, QColor(0, 0, 200));
    palette.setColor(QPalette::ButtonText, QColor(0, 120, 0));
    // Distinct Base, ToolTipText and ButtonText colours, so the role each swatch resolves to can
    // be seen.
    QApplication::setPalette(palette);

    TToViewForm1 form{state};
    // Before any showing, the number swatch follows tooltip text.
    EXPECT_EQ(Child<platform::StaticText>(form, "StTxtWday")->Color(), QColor(0, 0, 200));  // tooltip text at start
    EXPECT_EQ(Child<platform::StaticText>(form, "StTxtText")->Color(), QColor(0, 120, 0));
    Show(form);
    // Five answers, one per click, in the order of the swatch list below.
    dialogs.ColorAnswers = {Qt::yellow, Qt::cyan, Qt::magenta, Qt::blue, Qt::gray};
    for (auto* swatch : {Child<platform::StaticText>(form, "StTxtFon"), Child<platform::StaticText>(form, "StTxtField"), Child<platform::StaticText>(form, "StTxtWday"), Child<platform::StaticText>(form, "StTxtFDay"),
                         Child<platform::StaticText>(form, "StTxtText")})
        emit swatch->Click();
    ASSERT_EQ(Child<platform::StaticText>(form, "StTxtFDay")->Color(), QColor(Qt::blue));

    Redraw(form, &TToViewForm1::SpButUnDoColorsClick);
    EXPECT_EQ(Child<platform::StaticText>(form, "StTxtFon")->Color(), QColor(250, 250, 240));
    EXPECT_EQ(Child<platform::StaticText>(form, "StTxtField")->Color(), QColor(250, 250, 240));
    EXPECT_EQ(Child<platform::StaticText>(form, "StTxtWday")->Color(), QColor(0, 120, 0));  // button text, not tooltip text
    EXPECT_EQ(Child<platform::StaticText>(form, "StTxtText")->Color(), QColor(0, 120, 0));
    EXPECT_EQ(Child<platform::StaticText>(form, "StTxtFDay")->Color(), kRed190);
    // After undo the weekend colour is fixed, not a system colour.
    EXPECT_FALSE(Child<platform::StaticText>(form, "StTxtFDay")->IsSystemColor());
    // January's first day cell is drawn in the resolved button-text colour.
    EXPECT_EQ(FindBlock(ops, 1).At(1, 2).Color, QColor(0, 120, 0));

    // The system colours follow the palette at the next drawing.
    palette.setColor(QPalette::Base, QColor(200, 230, 255));
    // The palette changes after undo; the background at the next redraw follows it, so system
    // colours are looked up when drawing.
    QApplication::setPalette(palette);
    const QImage& pic = Redraw(form);
    EXPECT_EQ(QColor(pic.pixel(0, 0)), QColor(200, 230, 255));
}

// The picture command of the main window: content choice, then the window.

class LegendTest : public ToViewTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LegendTest, LegendAndSemesterRowsOnlyWithSemesterInformation)
{
    const bool withInfo = GetParam();
    // Main window and picture window share the state; main is given this form as its picture
    // window.
    TempProgramDir dir;
    TForm1 main{state};
    TToViewForm1 form{state};
    main.SetOtherWindows(&form, nullptr);
    // The picture without holiday marks; the marks are tested on their own.
    ASSERT_TRUE(
        platform::WriteBoolPreference(QString::fromStdString(state.ExeDir), platform::prefs::HolidayMarking, false));
    state.SelYear = 2024;
    ASSERT_TRUE(CalcYear(state, 2024));
    UseColors(form);
    (withInfo ? Child<QRadioButton>(main, "RdButPrint2") : Child<QRadioButton>(main, "RdButPrint1"))->setChecked(true);
    Child<platform::Image>(form, "Image1")->Canvas().SetRecorder(&ops);
    bool shown = false;
    // Runs when main shows the form modally and checks the picture as it is at that moment.
    dialogs.ModalScripts.push_back([&](QWidget* w) {
        shown = w == &form && w->isVisible();
        EXPECT_EQ(state.WithSemInfo, withInfo ? 1 : 0);
        const QImage& pic = Child<platform::Image>(form, "Image1")->Picture();
        const DrawnBlock dec = FindBlock(ops, 12);
        ASSERT_EQ(dec.Cells.size(), 63u);
        // First pixel row under December's block, the lowest block; everything from there down is
        // the legend area.
        const int below = dec.Origin(9, 1).y() + dec.R() + 1;
        const QRect legend(0, below, 900, 1420 - below);
        if (withInfo) {
            // With information, more than 50 pixels there are not background: the legend text.
            EXPECT_GT(pic.width() * legend.height() - CountNear(pic, legend, kBackground), 50);
        } else {
            // Without information the area is pure background, and rows 8 and 9 hold only single
            // spaces, two per column together.
            EXPECT_EQ(CountNear(pic, legend, kBackground), 900 * legend.height());
            for (int col = 2; col <= 7; ++col)
                EXPECT_EQ(dec.At(8, col).Text + dec.At(9, col).Text, QStringLiteral("  "));
        }
        // The legend line about the single asterisk is drawn exactly once with information and
        // never without.
        EXPECT_EQ(std::count_if(ops.begin(), ops.end(),
                                [](const CanvasOp& op) { return op.Text == "*  - Номер учебной недели"; }),
                  withInfo ? 1 : 0);
    });
    // The picture command of the main window; shown confirms that the modal window was this form
    // and that it was visible.
    Child<QToolButton>(main, "SpeedButton1")->click();
    EXPECT_TRUE(shown);
}

INSTANTIATE_TEST_SUITE_P(Content, LegendTest, ::testing::Bool());

// The picture and the printed page are one drawing of the year on two
// surfaces: the same calls with the same texts in the same order, only the
// positions and fonts differ.
TEST_F(ToViewTest, PictureAndPrintedPageAreTheSameDrawing)
{
    // The same year and semesters as the fixture are set again after the main window is built,
    // before either drawing.
    TempProgramDir dir;
    TForm1 main{state};
    TToViewForm1 form{state};
    ASSERT_TRUE(
        platform::WriteBoolPreference(QString::fromStdString(state.ExeDir), platform::prefs::HolidayMarking, false));
    state.Sem1 = TSemester{1, 9, 18, 1, 1, 0, 0, 0, 0, 0};
    state.Sem2 = TSemester{9, 2, 18, 1, 1, 0, 0, 0, 0, 0};
    ASSERT_TRUE(CalcYear(state, 2024));
    state.SelYear = 2024;
    state.WithSemInfo = 1;

    const QImage& pic = Show(form);
    ASSERT_FALSE(pic.isNull());
    std::vector<CanvasOp> picture;
    for (const CanvasOp& op : ops)
        if (op.Name != "FillRect")  // the picture's background, before the year
            picture.push_back(op);

    std::vector<CanvasOp> printed;
    // The default printer writes a PDF into the temporary folder. It is recorded only during
    // PrintYear, and the recorder is detached afterwards so later printing is not recorded.
    platform::Printer& printer = platform::DefaultPrinter();
    printer.QtPrinter().setOutputFormat(QPrinter::PdfFormat);
    printer.QtPrinter().setOutputFileName(dir.File(QStringLiteral("year.pdf")));
    printer.Canvas().SetRecorder(&printed);
    const platform::Result<> done = main.Outputs().PrintYear(PrintStyle::Single, QStringLiteral("2024 ГОД"));
    printer.Canvas().SetRecorder(nullptr);
    // Result converts to true on success, and Text carries the error.
    ASSERT_TRUE(done) << done.Text().toStdString();
    ASSERT_TRUE(dialogs.Messages.empty()) << dialogs.Texts().join(QStringLiteral("; ")).toStdString();

    // Title, 12 x (month title + 63 framed cells), two legend lines.
    ASSERT_EQ(picture.size(), 1u + 12u * (1u + 2u * 63u) + 2u);
    // With the counts above, 1 + 12 × 127 + 2 = 1527 calls on each surface: in the plain frame
    // mode each cell is one Rectangle and one TextOut. Names and texts are compared index by
    // index, so order matters too.
    ASSERT_EQ(printed.size(), picture.size());
    for (size_t i = 0; i < picture.size(); ++i) {
        ASSERT_EQ(printed[i].Name, picture[i].Name) << i;
        ASSERT_EQ(printed[i].Text, picture[i].Text) << i;
    }
    EXPECT_EQ(picture.front().Text, QStringLiteral("2024 ГОД"));
    EXPECT_EQ(picture.back().Text, QStringLiteral("** - Номер недели в семестре"));
    // Same texts, different fonts: each surface has its own.
    EXPECT_EQ(picture.front().FontName, QStringLiteral("Arial"));
    EXPECT_EQ(printed.front().FontName, QStringLiteral("MS Sans Serif"));
}

// ---------------------------------------------------------------- saving

struct TargetCase {
    // Kind is the letter given to ImageKindOfLetter; 'X' names no kind.
    const char* Typed;     // the name chosen in the save dialog, relative to the folder
    char Kind;
    const char* Written;   // the file written, nullptr for none
};

void PrintTo(const TargetCase& c, std::ostream* os)
{
    *os << '"' << c.Typed << "\" kind " << c.Kind << " -> " << (c.Written ? c.Written : "nothing");
}

// "my.dir/cal.x.jpg" kind j -> my_dir_cal_x_jpg_j
std::string TargetCaseName(const ::testing::TestParamInfo<TargetCase>& info)
{
    // Builds a test name from the typed name and the kind letter. Every character that is not a
    // letter or digit becomes an underscore, since parameter names may contain only those.
    std::string name;
    for (const char* p = info.param.Typed; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name + "_" + info.param.Kind;
}

class TargetNameTest : public ToViewTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(TargetNameTest, WritesTheFileTheNameRulesGive)
{
    const TargetCase c = GetParam();
    QTemporaryDir dir;
    // A folder whose name has a dot, to show that only the file name part counts for the
    // extension.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("my.dir")));
    TToViewForm1 form{state};
    Show(form);
    const QString typed = dir.filePath(QString::fromUtf8(c.Typed));
    const QString expected = c.Written ? dir.filePath(QString::fromUtf8(c.Written)) : QString();
    const std::optional<ImageKind> kind = ImageKindOfLetter(c.Kind);
    // A letter that names no kind must come with a case that expects nothing written.
    if (!kind)
        EXPECT_EQ(c.Written, nullptr) << "a letter that names no kind writes nothing";
    if (kind) {
        // The name function returns an empty string when nothing would be written, matching
        // expected for those cases.
        EXPECT_EQ(ImageTargetName(typed, *kind), expected);
        const platform::Result<> saved = SaveImage(Child<platform::Image>(form, "Image1"), typed, *kind);
        EXPECT_TRUE(saved) << saved.Text().toStdString();  // a name that writes nothing counts as done
    }
    QStringList written;
    // Every file, hidden ones included, in every subfolder, so that a stray write anywhere shows
    // up.
    QDirIterator it(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        written << it.next();
    if (!c.Written) {
        EXPECT_TRUE(written.isEmpty()) << written.join(' ').toStdString();
        return;
    }
    // Exactly the one expected file.
    ASSERT_EQ(written, QStringList{expected});
    const QImage back(expected);
    EXPECT_EQ(back.size(), QSize(900, 1420));
    QFile file(expected);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray head = file.read(2);
    // The first two bytes tell the format: "BM" for kind b or B, otherwise the JPEG start bytes.
    EXPECT_EQ(head, std::toupper(c.Kind) == 'B' ? QByteArray("BM") : QByteArray("\xFF\xD8"));
}

// The name rules: the extension becomes the kind's, in lower case. The file name is cut at its
// first dot ("my.year.jpg" gives "my.jpg"), a name that is only an extension writes nothing, a
// folder's dot is kept, and lower-case kind letters work.
INSTANTIATE_TEST_SUITE_P(
    Names, TargetNameTest,
    ::testing::Values(TargetCase{"calendar", 'J', "calendar.jpg"},
                      TargetCase{"calendar.png", 'J', "calendar.jpg"},
                      TargetCase{"calendar.JPG", 'J', "calendar.jpg"},
                      TargetCase{"my.year.jpg", 'J', "my.jpg"},
                      TargetCase{"calendar.", 'J', "calendar.jpg"},
                      TargetCase{".jpg", 'J', nullptr},
                      TargetCase{"my.dir/calendar", 'J', "my.dir/calendar.jpg"},
                      TargetCase{"my.dir/cal.x.jpg", 'j', "my.dir/cal.jpg"},
                      TargetCase{"calendar.jpg", 'b', "calendar.bmp"},
                      TargetCase{"calendar", 'X', nullptr}),
    TargetCaseName);

// What libjpeg reads back from a JPEG file.
struct DecodedJpeg {
    // Header facts and pixels as read back by DecodeJpeg.
    int Width = 0, Height = 0, Components = 0;
    J_COLOR_SPACE Space = JCS_UNKNOWN;
    bool Progressive = true;
    bool AllQuantOnes = false;
    int Tables = 0;
    QImage Pixels;
};

// Reads a JPEG from memory with libjpeg's standard error handler. It expects well-formed data, as
// the tests give it, and returns the header facts, the quantization tables and RGB pixels.
DecodedJpeg DecodeJpeg(const QByteArray& data)
{
    DecodedJpeg out;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    out.Width = static_cast<int>(cinfo.image_width);
    out.Height = static_cast<int>(cinfo.image_height);
    out.Components = cinfo.num_components;
    out.Space = cinfo.jpeg_color_space;
    out.Progressive = cinfo.progressive_mode;
    // Starts true and is cleared by the first table entry that is not 1.
    out.AllQuantOnes = true;
    // Only table slots that the file defined are counted.
    for (JQUANT_TBL* table : cinfo.quant_tbl_ptrs) {
        if (!table)
            continue;
        ++out.Tables;
        for (UINT16 q : table->quantval)
            out.AllQuantOnes = out.AllQuantOnes && q == 1;
    }
    // RGB output, so each decoded row fits a Format_RGB888 scanline of 3 bytes per pixel.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    out.Pixels = QImage(out.Width, out.Height, QImage::Format_RGB888);
    // One row per call, written straight into the image row at output_scanline, which libjpeg
    // advances.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.Pixels.scanLine(static_cast<int>(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    // The decompression is finished before the object is destroyed.
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return out;
}

TEST_F(ToViewTest, JpegIsColourBaselineQuality100AndReplacesTheOldFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("calendar.jpg"));
    {
        // An existing file with other content that the save must replace.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older file");
    }
    TToViewForm1 form{state};
    UseColors(form);
    // Bold weekends, for solid red strokes to compare.
    Child<platform::ComboBox>(form, "CmbBoxBolds")->SetItemIndex(1);
    Show(form);
    // The dialog's answer has no extension; the save adds ".jpg".
    dialogs.SaveAnswers = {dir.filePath(QStringLiteral("calendar"))};
    Child<QToolButton>(form, "SpButSaveImg")->click();
    EXPECT_EQ(dialogs.LastSaveFilter, QStringLiteral("JPEG files (*.jpg)|*.JPG"));

    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    ASSERT_TRUE(data.startsWith("\xFF\xD8"));
    EXPECT_TRUE(data.contains("\xFF\xC0"));   // baseline frame
    EXPECT_FALSE(data.contains("\xFF\xC2"));  // no progressive frame
    const DecodedJpeg jpeg = DecodeJpeg(data);
    EXPECT_EQ(jpeg.Width, 900);
    EXPECT_EQ(jpeg.Height, 1420);
    // Three YCbCr components, baseline, two quantization tables, and every entry 1, which is what
    // quality 100 gives.
    EXPECT_EQ(jpeg.Components, 3);
    EXPECT_EQ(jpeg.Space, JCS_YCbCr);
    EXPECT_FALSE(jpeg.Progressive);
    EXPECT_EQ(jpeg.Tables, 2);
    EXPECT_TRUE(jpeg.AllQuantOnes);

    const DrawnBlock b = FindBlock(ops, 6);
    // Tolerance 3 for JPEG rounding on flat colour.
    EXPECT_TRUE(Near(jpeg.Pixels.pixel(5, 5), kBackground, 3));
    // A point 3 pixels inside a June cell, away from frame and text.
    const QPoint field = b.Origin(4, 4) + QPoint(3, 3);
    EXPECT_TRUE(Near(jpeg.Pixels.pixel(field), kField, 3));
    // Where the picture has the weekend red the file has its brightness, and
    // on average a clear red: the chroma planes at half resolution (libjpeg's
    // default sampling) smear the colour of thin strokes into the field.
    const QImage& pic = Child<platform::Image>(form, "Image1")->Picture();
    const QRect cell = Inside(b, 7, ColumnWithNumber(b, 7));
    // Integer luma with 0.299, 0.587 and 0.114 weights. For example, kRed190 gives 299 × 190 /
    // 1000 = 56.
    auto luma = [](QRgb p) { return (299 * qRed(p) + 587 * qGreen(p) + 114 * qBlue(p)) / 1000; };
    int red = 0;
    long sum[3] = {0, 0, 0};
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (QColor(pic.pixel(x, y)) == kRed190) {
                ++red;
                const QRgb p = jpeg.Pixels.pixel(x, y);
                // Each red pixel's brightness within 12 of 56.
                EXPECT_NEAR(luma(p), luma(kRed190.rgb()), 12) << x << "," << y;
                sum[0] += qRed(p);
                sum[1] += qGreen(p);
                sum[2] += qBlue(p);
            }
    ASSERT_GT(red, 0);
    // The average over those pixels stays clearly red: red above 120, green and blue below 60.
    EXPECT_GT(sum[0] / red, 120);
    EXPECT_LT(sum[1] / red, 60);
    EXPECT_LT(sum[2] / red, 60);
}

// With holiday marking on (the default), the outputs tab gives the window
// the year's holidays: their numbers are drawn in the grid's holiday colour,
// whatever the row's colour, and one legend line in that colour explains
// them, inside the fixed picture.  The decree's calendar of 2025 decides: a
// Sunday holiday whose day off it moved elsewhere leaves the Monday after
// plain, and the Saturday it made a working day keeps the weekend colour.
TEST_F(ToViewTest, HolidaysOfTheYearAreInTheHolidayColourInTheSavedJpeg)
{
    TempProgramDir dir;
    TForm1 main{state};
    TToViewForm1 form{state};
    main.SetOtherWindows(&form, nullptr);
    // Typing the year into the main window sets the selected year, as the next line asserts.
    Child<QLineEdit>(main, "EdYear")->setText(QStringLiteral("2025"));
    ASSERT_EQ(state.SelYear, 2025);
    // Black numbers, blue weekends, on white.
    const QColor blue(0, 0, 255);
    // White background and field with black numbers. The weekend colour is set through its dialog
    // so that it is kept.
    Child<platform::StaticText>(form, "StTxtFon")->SetColor(Qt::white);
    Child<platform::StaticText>(form, "StTxtField")->SetColor(Qt::white);
    Child<platform::StaticText>(form, "StTxtWday")->SetColor(Qt::black);
    dialogs.ColorAnswers = {blue};
    emit Child<platform::StaticText>(form, "StTxtFDay")->Click();  // kept for the showing
    Child<QRadioButton>(main, "RdButPrint2")->setChecked(true);
    Child<platform::Image>(form, "Image1")->Canvas().SetRecorder(&ops);
    const QString target = dir.File(QStringLiteral("year.jpg"));
    // Inside the modal showing: queue the target name and press save.
    dialogs.ModalScripts.push_back([&](QWidget* w) {
        dialogs.SaveAnswers.push_back(target);
        Child<QToolButton>(*w, "SpButSaveImg")->click();
    });
    ops.clear();  // only the showing's drawing counts
    Child<QToolButton>(main, "SpeedButton1")->click();
    // Any error shown by the save would be in Messages.
    ASSERT_TRUE(dialogs.Messages.empty()) << dialogs.Texts().join(QStringLiteral("; ")).toStdString();
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const DecodedJpeg jpeg = DecodeJpeg(file.readAll());
    ASSERT_EQ(jpeg.Pixels.size(), QSize(900, 1420));

    // The strokes of the texts inside `rect`: how many pixels of the drawn
    // picture are clearly red (smoothed edges included), and the mean colour
    // the file gives all its non-white pixels there.
    const QImage& drawn = Child<platform::Image>(form, "Image1")->Picture();
    // Holiday counts drawn pixels whose red exceeds both green and blue by more than 100. Mean is
    // the file's average over the non-white drawn pixels. Redness of (150, 60, 70), for example,
    // is 80.
    struct Strokes {
        int Holiday = 0;
        QColor Mean;
        int Redness() const { return Mean.red() - std::max(Mean.green(), Mean.blue()); }
    };
    auto strokes = [&](const QRect& rect) {
        Strokes out;
        long sum[3] = {0, 0, 0};
        int n = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QRgb d = drawn.pixel(x, y);
                // Black, blue and white never pass this, and smoothed red edges can.
                if (qRed(d) - std::max(qGreen(d), qBlue(d)) > 100)
                    ++out.Holiday;
                // White pixels are skipped so the mean covers only strokes; Mean stays invalid
                // when the area has none, which the callers check.
                if (drawn.pixel(x, y) == QColor(Qt::white).rgb())
                    continue;
                const QRgb p = jpeg.Pixels.pixel(x, y);
                ++n;
                sum[0] += qRed(p);
                sum[1] += qGreen(p);
                sum[2] += qBlue(p);
            }
        if (n > 0)
            out.Mean = QColor(int(sum[0] / n), int(sum[1] / n), int(sum[2] / n));
        return out;
    };

    // A day of 2025 and whether it should be drawn in the holiday colour.
    struct Day {
        int month, day;
        bool marked;
    };
    for (const Day& d : {Day{1, 1, true}, Day{2, 23, true}, Day{2, 24, false}, Day{3, 8, true},
                         Day{3, 10, false}, Day{5, 2, true}, Day{5, 8, true}, Day{6, 13, true},
                         Day{11, 1, false}, Day{11, 3, true}, Day{11, 4, true}, Day{11, 5, false},
                         Day{12, 31, true}}) {
        const DrawnBlock b = FindBlock(ops, d.month);
        ASSERT_EQ(b.Cells.size(), 63u);
        int row = 0, col = 0;
        // Looks in the day rows 1 to 7 and the week columns only, with numbers trimmed of padding.
        // The outer loop stops after the first row with a match.
        for (int r = 1; r <= 7 && !row; ++r)
            for (int c = 2; c <= 7; ++c)
                if (b.At(r, c).Text.trimmed() == QString::number(d.day)) {
                    row = r;
                    col = c;
                }
        ASSERT_NE(row, 0) << d.day << "." << d.month;
        // The colour the day would have unmarked: blue for rows 6 and 7, black otherwise.
        const QColor rowColour = row >= 6 ? blue : QColor(Qt::black);
        EXPECT_EQ(b.At(row, col).Color, d.marked ? HolidayColour : rowColour) << d.day << "." << d.month;
        const Strokes seen = strokes(Inside(b, row, col));
        ASSERT_TRUE(seen.Mean.isValid()) << d.day << "." << d.month;
        if (d.marked) {
            // Marked days show more than 10 clearly red pixels and a red mean in the file;
            // unmarked ones show none.
            EXPECT_GT(seen.Holiday, 10) << d.day << "." << d.month;
            EXPECT_GT(seen.Redness(), 40) << d.day << "." << d.month;
        } else {
            EXPECT_EQ(seen.Holiday, 0) << d.day << "." << d.month;
            EXPECT_LT(seen.Redness(), 10) << d.day << "." << d.month;
        }
    }

    // The holiday line under the semester lines, whole inside the picture.
    const CanvasOp* second = nullptr;
    const CanvasOp* line = nullptr;
    // The last op with each text is kept.
    for (const CanvasOp& op : ops) {
        if (op.Text == QStringLiteral("** - Номер недели в семестре"))
            second = &op;
        if (op.Text == QStringLiteral("Красным — праздники и перенесённые выходные"))
            line = &op;
    }
    ASSERT_NE(second, nullptr);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->FontColor, HolidayColour);
    // The holiday line starts at the same x as the line before it, one step lower, and a further
    // step still fits within 1420.
    EXPECT_EQ(line->Args[0], second->Args[0]);
    const int step = line->Args[1] - second->Args[1];
    EXPECT_GT(step, 10);
    EXPECT_LE(line->Args[1] + step, 1420);
    // The area 300 pixels wide and one step high from the line's origin holds its strokes.
    const Strokes legend = strokes(QRect(line->Args[0], line->Args[1], 300, step));
    ASSERT_TRUE(legend.Mean.isValid());
    EXPECT_GT(legend.Holiday, 50);
    EXPECT_GT(legend.Redness(), 40);
}

TEST_F(ToViewTest, WriteFailureIsShownByTheSaveButtonAndKeepsTheWindowAndTheFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("calendar.jpg"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("kept");
    }
    // The old file is made read-only for its owner, so writing over it is refused.
    ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner));
    {
        // A plain file used as a folder, which gives the "Not a directory" reason.
        QFile notAFolder(dir.filePath(QStringLiteral("plain")));
        ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    }
    TToViewForm1 form{state};
    Show(form);

    // Straight calls: the failure names the file and gives the system's reason.
    struct Case {
        const char* chosen;
        const char* reason;
    };
    // Each chosen name with the reason the system gives for it. The message names the name with
    // ".jpg" added.
    const Case cases[] = {
        {"no/such/folder/calendar", "No such file or directory"},
        {"plain/calendar", "Not a directory"},
        {"calendar", "Permission denied"},
    };
    for (const Case& c : cases) {
        const QString chosen = dir.filePath(QString::fromUtf8(c.chosen));
        const platform::Result<> saved = SaveImage(Child<platform::Image>(form, "Image1"), chosen, ImageKind::Jpeg);
        EXPECT_FALSE(saved) << c.chosen;
        EXPECT_EQ(saved.Text(), QStringLiteral("Cannot create file \"%1.jpg\". %2").arg(chosen, c.reason))
            << saved.Text().toStdString();
    }
    EXPECT_TRUE(dialogs.Messages.empty());  // a straight call shows nothing itself

    // Through the window: the save button shows it, the window stays open and
    // takes the next save.
    const QImage before = Child<platform::Image>(form, "Image1")->Picture().copy();
    const QString good = dir.filePath(QStringLiteral("good"));
    // The first save goes to the read-only file and fails; the second writes good.jpg.
    dialogs.SaveAnswers = {target, good};
    bool visibleAfter = false;
    // Real mouse clicks on the save button, with visibility checked between them.
    dialogs.ModalScripts.push_back([&](QWidget* w) {
        QTest::mouseClick(Child<QToolButton>(form, "SpButSaveImg"), Qt::LeftButton);
        visibleAfter = w->isVisible();
        QTest::mouseClick(Child<QToolButton>(form, "SpButSaveImg"), Qt::LeftButton);
    });
    platform::Dialogs().ShowModal(&form);
    EXPECT_TRUE(visibleAfter);
    // One error message, captioned with the program's title. It names the target as typed, which
    // already ends in ".jpg".
    ASSERT_EQ(dialogs.Messages.size(), 1u);
    EXPECT_EQ(dialogs.Messages[0].Type, platform::MessageKind::Error);
    EXPECT_EQ(dialogs.Messages[0].Caption, platform::AppTitle());
    EXPECT_EQ(dialogs.Messages[0].Text, QStringLiteral("Cannot create file \"%1\". Permission denied").arg(target));
    EXPECT_EQ(Child<platform::Image>(form, "Image1")->Picture(), before);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The read-only file still holds its old content.
    EXPECT_EQ(file.readAll(), QByteArray("kept"));
    EXPECT_EQ(QImage(good + QStringLiteral(".jpg")).size(), QSize(900, 1420));
}

TEST(JpegEncoder, LibjpegErrorIsAnErrorNotAnExit)
{
    const QImage tooWide(70000, 2, QImage::Format_RGB32);  // beyond libjpeg's 65500 pixels
    QByteArray data("stale");
    // Quality 100, into a buffer that already holds bytes.
    const platform::Result<> encoded = platform::EncodeJpeg(tooWide, 100, data);
    EXPECT_FALSE(encoded);
    EXPECT_TRUE(encoded.Text().startsWith(QStringLiteral("JPEG error: "))) << encoded.Text().toStdString();
    // On failure the old bytes are gone rather than left in the buffer.
    EXPECT_TRUE(data.isEmpty());
    // The encoder still works afterwards.
    QImage small(16, 16, QImage::Format_RGB32);
    // A small red image, to show the encoder works after the error.
    small.fill(Qt::red);
    ASSERT_TRUE(platform::EncodeJpeg(small, 100, data));
    EXPECT_TRUE(data.startsWith("\xFF\xD8"));
}

TEST(JpegEncoder, NoiseLargerThanTheFirstBufferComesBackWhole)
{
    // Noise at quality 100 takes more than a byte a pixel: the output buffer grows.
    QImage noise(512, 512, QImage::Format_RGB32);
    // A linear congruential generator with a fixed seed, so the noise is the same on every run.
    // The top 24 bits of the state become the RGB value, with alpha forced to opaque.
    uint32_t state = 12345;
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            noise.setPixel(x, y, 0xFF000000u | (state >> 8));
        }
    QByteArray data;
    ASSERT_TRUE(platform::EncodeJpeg(noise, 100, data));
    // More than a byte per pixel plus 65536, and ending with the JPEG end bytes, so nothing was
    // cut off.
    ASSERT_GT(data.size(), 512 * 512 + 65536);
    EXPECT_TRUE(data.endsWith("\xFF\xD9"));
    const DecodedJpeg back = DecodeJpeg(data);
    EXPECT_EQ(back.Width, 512);
    EXPECT_EQ(back.Height, 512);
    // Luma survives quality 100 nearly unchanged.
    auto luma = [](QRgb p) { return (299 * qRed(p) + 587 * qGreen(p) + 114 * qBlue(p)) / 1000; };
    long error = 0;
    // Sampled every 7th row and every 5th column: 512 / 7 + 1 = 74 rows and 512 / 5 + 1 = 103
    // columns, 7622 samples in all. Their average luma error must stay below 8.
    for (int y = 0; y < 512; y += 7)
        for (int x = 0; x < 512; x += 5)
            error += std::abs(luma(noise.pixel(x, y)) - luma(back.Pixels.pixel(x, y)));
    EXPECT_LT(error / ((512 / 7 + 1) * (512 / 5 + 1)), 8);
}

}  // namespace
