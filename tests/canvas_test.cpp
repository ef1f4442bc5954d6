// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing canvas, checked by the pixels it leaves in a QImage.
#include <gtest/gtest.h>

#include <QImage>

#include "platform/Canvas.h"

using platform::BrushStyle;
using platform::PenMode;
using platform::PenStyle;
using platform::Canvas;

namespace {

// Each colour differs from the others, so a pixel tells which brush, pen or font painted it.
const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kRed(200, 0, 0);
const QColor kBlue(0, 0, 200);

class CanvasTest : public testing::Test {
protected:
    // The 60×60 image starts all white, so any pixel left untouched reads as kWhite.
    CanvasTest() : image(60, 60, QImage::Format_RGB32)
    {
        image.fill(kWhite);
        canvas.SetDevice(&image);
    }

    // The colour of a pixel once everything drawn so far is in the picture.
    QColor At(int x, int y)
    {
        // Ends the painting so that everything drawn reaches the image; the tests keep drawing
        // after At, so the canvas takes further calls after End.
        canvas.End();
        return image.pixelColor(x, y);
    }

    QImage image;
    Canvas canvas;
};

// Pixels of Rectangle(10, 10, 20, 16) for each brush and pen.
struct RectCase {
    const char* name;
    bool brushSolid;
    bool penSolid;
    QColor corner;    // (10, 10) and (19, 15): the outermost pixels
    QColor inside;    // (11, 11) and (18, 14)
};

class CanvasRectangle : public CanvasTest, public testing::WithParamInterface<RectCase> {};

// Rectangle(10, 10, 20, 16) covers columns 10 to 19 and rows 10 to 15.
TEST_P(CanvasRectangle, FillsWithTheBrushAndOutlinesWithThePenInsideExclusiveEdges)
{
    const RectCase& c = GetParam();
    canvas.SetBrushColor(kRed);
    if (!c.brushSolid)
        canvas.SetBrushStyle(BrushStyle::Clear);
    canvas.SetPenColor(kBlack);
    canvas.SetPenStyle(c.penSolid ? PenStyle::Solid : PenStyle::Clear);
    canvas.Rectangle(10, 10, 20, 16);

    EXPECT_EQ(At(10, 10), c.corner);
    EXPECT_EQ(At(19, 15), c.corner);
    EXPECT_EQ(At(19, 10), c.corner);
    EXPECT_EQ(At(11, 11), c.inside);
    EXPECT_EQ(At(18, 14), c.inside);
    // The right and bottom edges are exclusive.
    EXPECT_EQ(At(20, 12), kWhite);
    EXPECT_EQ(At(12, 16), kWhite);
    // The pixels just left of and above the rectangle stay white too.
    EXPECT_EQ(At(9, 12), kWhite);
    EXPECT_EQ(At(12, 9), kWhite);
}

// The four brush and pen combinations; each case's name becomes the test's name.
INSTANTIATE_TEST_SUITE_P(
    BrushAndPen, CanvasRectangle,
    testing::Values(RectCase{"SolidBrushSolidPen", true, true, kBlack, kRed},
                    RectCase{"ClearBrushSolidPen", false, true, kBlack, kWhite},
                    RectCase{"SolidBrushClearPen", true, false, kRed, kRed},
                    RectCase{"ClearBrushClearPen", false, false, kWhite, kWhite}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CanvasTest, WidePenIsCentredOnTheOutline)
{
    canvas.SetBrushStyle(BrushStyle::Clear);
    canvas.SetPenWidth(4);
    // Left edge at column 20, right edge at column 39 because of the exclusive edge; the clear
    // brush leaves the inside white.
    canvas.Rectangle(20, 20, 40, 40);
    // The left edge runs through column 20; a 4-pixel pen covers about two
    // pixels on either side of it.
    EXPECT_EQ(At(19, 30), kBlack);
    EXPECT_EQ(At(21, 30), kBlack);
    EXPECT_EQ(At(16, 30), kWhite);
    EXPECT_EQ(At(24, 30), kWhite);
    // The right edge runs through column 39.
    EXPECT_EQ(At(38, 30), kBlack);
    EXPECT_EQ(At(40, 30), kBlack);
    EXPECT_EQ(At(43, 30), kWhite);
    EXPECT_EQ(At(30, 30), kWhite);
}

TEST_F(CanvasTest, EllipseWithoutPenIsADiscInsideItsRectangle)
{
    canvas.SetBrushColor(kBlue);
    canvas.SetPenStyle(PenStyle::Clear);
    canvas.Ellipse(10, 10, 18, 18);  // a disc of radius 4 around (14, 14)
    for (const QPoint p : {QPoint(13, 13), QPoint(14, 14), QPoint(10, 14), QPoint(17, 14),
                           QPoint(14, 10), QPoint(14, 17)})
        EXPECT_EQ(At(p.x(), p.y()), kBlue) << p.x() << "," << p.y();
    // (10, 10) is the bounding box's corner but outside the disc; (18, 14) and (14, 18) lie on the
    // exclusive edges.
    for (const QPoint p : {QPoint(18, 14), QPoint(14, 18), QPoint(9, 14), QPoint(10, 10),
                           QPoint(17, 17)})
        EXPECT_EQ(At(p.x(), p.y()), kWhite) << p.x() << "," << p.y();

    // With a pen the outline takes the outermost pixels.
    canvas.SetPenStyle(PenStyle::Solid);
    // Centre (40, 40); the outline takes columns 30 and 49, and the brush is still blue from the
    // first ellipse.
    canvas.Ellipse(30, 30, 50, 50);
    EXPECT_EQ(At(30, 40), kBlack);
    EXPECT_EQ(At(49, 40), kBlack);
    EXPECT_EQ(At(40, 40), kBlue);
    EXPECT_EQ(At(50, 40), kWhite);
}

TEST_F(CanvasTest, OnePixelLineLeavesOutItsEndPointAndXorUndoesItself)
{
    canvas.MoveTo(5, 20);
    canvas.LineTo(15, 20);
    canvas.LineTo(15, 30);
    // The first segment colours columns 5 to 14; (15, 20) is left out of it as its end point.
    for (int x = 5; x < 15; ++x)
        EXPECT_EQ(At(x, 20), kBlack) << x;
    EXPECT_EQ(At(4, 20), kWhite);
    // The second segment starts at (15, 20) and leaves out its end point (15, 30), checked below.
    for (int y = 21; y < 30; ++y)
        EXPECT_EQ(At(15, y), kBlack) << y;
    EXPECT_EQ(At(15, 30), kWhite);

    // A clear pen draws nothing but still moves the pen.
    canvas.SetPenStyle(PenStyle::Clear);
    canvas.LineTo(30, 30);
    canvas.SetPenStyle(PenStyle::Solid);
    canvas.LineTo(30, 40);
    // (22, 30) lies on the clear pen's path; (30, 35) on the solid segment drawn from where the
    // clear one ended.
    EXPECT_EQ(At(22, 30), kWhite);
    EXPECT_EQ(At(30, 35), kBlack);

    // Xor twice gives the picture back.
    canvas.SetPenMode(PenMode::Xor);
    canvas.SetPenColor(QColor(255, 255, 0));
    canvas.MoveTo(40, 5);
    canvas.LineTo(50, 5);
    // Yellow (255, 255, 0) xor white (255, 255, 255) is (0, 0, 255) channel by channel; the second
    // xor brings back white.
    EXPECT_EQ(At(45, 5), QColor(0, 0, 255));
    canvas.MoveTo(40, 5);
    canvas.LineTo(50, 5);
    EXPECT_EQ(At(45, 5), kWhite);
}

TEST_F(CanvasTest, OpaqueTextStandsOnABoxOfTheBrushColour)
{
    canvas.SetBrushStyle(BrushStyle::Clear);
    canvas.SetBrushColor(kBlue);  // a colour makes the brush solid
    EXPECT_EQ(canvas.BrushStyleValue(), BrushStyle::Solid);

    // Blanks draw no glyph pixels, so only the box behind them shows; w and h above 2 keep its
    // edges apart.
    const QString blanks = QStringLiteral("   ");
    const int w = canvas.TextWidth(blanks);
    const int h = canvas.TextHeight(blanks);
    ASSERT_GT(w, 2);
    ASSERT_GT(h, 2);
    canvas.TextOut(5, 7, blanks);
    EXPECT_EQ(At(5, 7), kBlue);
    // The box covers x from 5 to 5 + w − 1 and y from 7 to 7 + h − 1, and the pixels just outside
    // stay white.
    EXPECT_EQ(At(5 + w - 1, 7 + h - 1), kBlue);
    EXPECT_EQ(At(5 + w, 7), kWhite);
    EXPECT_EQ(At(5, 7 + h), kWhite);
    EXPECT_EQ(At(4, 7), kWhite);
    EXPECT_EQ(At(5, 6), kWhite);
}

TEST_F(CanvasTest, ClearTextDrawsOnlyTheGlyphsInTheFontColour)
{
    canvas.SetBrushStyle(BrushStyle::Clear);
    canvas.SetFontColor(kRed);
    canvas.SetFontSize(14);
    canvas.SetFontBold(true);
    // Two bold letters at size 14 give enough strongly coloured pixels to count.
    const QString text = QStringLiteral("ЖЖ");
    const int w = canvas.TextWidth(text);
    const int h = canvas.TextHeight(text);
    canvas.TextOut(3, 3, text);
    canvas.End();
    int glyph = 0;
    int other = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c == kWhite)
                continue;
            // A bold glyph may overhang its advance by a pixel or two.
            const bool inBox = x >= 3 && x < 3 + w && y >= 3 && y < 3 + h;
            const bool nearBox = x >= 1 && x < 5 + w && y >= 1 && y < 5 + h;
            // Glyph pixels are counted by a reddish range instead of exactly kRed, since edges may
            // be blended with the white.
            if (inBox && c.red() > 150 && c.green() < 80 && c.blue() < 80)
                ++glyph;
            else if (!nearBox)
                ++other;
        }
    EXPECT_GT(glyph, 10);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(image.pixelColor(3, 3 + h - 1), kWhite);  // no box behind the text
}

TEST_F(CanvasTest, FillRectUsesTheBrushAndAClearBrushFillsNothing)
{
    canvas.SetBrushColor(kRed);
    canvas.SetPenColor(kBlue);
    // FillRect(0, 0, 10, 10) fills columns and rows 0 to 9 with the brush; the pen's blue never
    // appears.
    canvas.FillRect(0, 0, 10, 10);
    EXPECT_EQ(At(0, 0), kRed);
    EXPECT_EQ(At(9, 9), kRed);
    EXPECT_EQ(At(10, 9), kWhite);
    canvas.SetBrushStyle(BrushStyle::Clear);
    canvas.FillRect(20, 20, 30, 30);
    EXPECT_EQ(At(25, 25), kWhite);
}

TEST_F(CanvasTest, MeasuresTextOnItsDevice)
{
    canvas.SetFontName(QStringLiteral("MS Sans Serif"));
    canvas.SetFontSize(10);
    const int screenHeight = canvas.TextHeight(QStringLiteral("1"));
    const int screenWidth = canvas.TextWidth(QStringLiteral("1234"));

    // The same font on a 1200 dpi surface, as on a printer page.
    QImage page(10, 10, QImage::Format_RGB32);
    // 1200 dots per inch as dots per metre: 1200 / 0.0254 ≈ 47244.  The same font measured on this
    // page is expected to be more than eight times its size on the fixture's image.
    const int dpm = qRound(1200 / 0.0254);
    page.setDotsPerMeterX(dpm);
    page.setDotsPerMeterY(dpm);
    Canvas onPage;
    onPage.SetDevice(&page);
    onPage.SetFontName(QStringLiteral("MS Sans Serif"));
    onPage.SetFontSize(10);
    EXPECT_GT(onPage.TextHeight(QStringLiteral("1")), 8 * screenHeight);
    EXPECT_GT(onPage.TextWidth(QStringLiteral("1234")), 8 * screenWidth);
    // On the page, too, the width grows with the text.
    EXPECT_GT(onPage.TextWidth(QStringLiteral("1234")), onPage.TextWidth(QStringLiteral("12")));
}

TEST_F(CanvasTest, RecorderKeepsEveryCallWithTheStateInEffect)
{
    std::vector<platform::CanvasOp> ops;
    // Only the drawing calls are recorded, each with the pen, brush and font in effect at that
    // moment; the setters themselves add no entry.
    canvas.SetRecorder(&ops);
    canvas.SetFontSize(9);
    canvas.SetPenWidth(3);
    canvas.SetBrushStyle(BrushStyle::Clear);
    canvas.Rectangle(1, 2, 3, 4);
    canvas.SetPenStyle(PenStyle::Clear);
    canvas.SetBrushColor(kBlue);
    canvas.Ellipse(5, 6, 7, 8);
    canvas.TextOut(9, 10, QStringLiteral("ab"));
    canvas.SetRecorder(nullptr);
    // Drawn after the recorder was removed, so it is not recorded and three entries remain.
    canvas.FillRect(0, 0, 1, 1);

    ASSERT_EQ(ops.size(), 3u);
    EXPECT_EQ(ops[0].Name, QStringLiteral("Rectangle"));
    EXPECT_EQ(ops[0].Args, (QVector<int>{1, 2, 3, 4}));
    EXPECT_EQ(ops[0].PenWidth, 3);
    EXPECT_EQ(ops[0].Brush, BrushStyle::Clear);
    EXPECT_EQ(ops[1].Name, QStringLiteral("Ellipse"));
    EXPECT_EQ(ops[1].Pen, PenStyle::Clear);
    // SetBrushColor made the clear brush solid again, as OpaqueTextStandsOnABoxOfTheBrushColour
    // also shows.
    EXPECT_EQ(ops[1].Brush, BrushStyle::Solid);
    EXPECT_EQ(ops[1].BrushColor, kBlue);
    EXPECT_EQ(ops[2].Name, QStringLiteral("TextOut"));
    EXPECT_EQ(ops[2].Text, QStringLiteral("ab"));
    // The font size set before the first drawing call still holds for the text.
    EXPECT_EQ(ops[2].FontSize, 9);
    EXPECT_EQ(ops[2].Args, (QVector<int>{9, 10}));
}

}  // namespace
