// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// YearDrawing: draws the year layout (model/YearLayout.h) on a canvas.
//
// One routine draws the title, the twelve month blocks and the legend for
// every surface: the printer page (MainPrint.cpp) and the picture of the
// image export window (ToView.cpp).  A surface gives its geometry
// (YearGeometry) and its fonts and colours (YearLook); everything else, the
// order of the parts and how each position follows from the measured text
// sizes, is the same on both.
//
// The year's holidays and moved days off, when the drawing is given them,
// are marked as the surface can (bold on the one-colour page, the holiday
// colour in the picture) and explained by one more legend line.  Given none
// (marking off, or a year before the rules), the drawing is the same call
// for call as one that knows nothing of holidays.
//
// Positions are device units of the canvas.  Each block fills the shared
// MonthPage for its month just before it is drawn, so after a drawing the
// page holds December.

#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

#include "model/Holidays.h"
#include "model/ProgramState.h"

namespace platform {
class Canvas;
}

// Where the parts of a year go on one surface.
struct YearGeometry {
    int Width = 0;              // the surface's width: the title is centred on it
    int Margin = 0;             // left edge of the blocks and of the legend, top of the title
    int Gap = 0;                // between neighbouring blocks, and above the legend
    int CellExtraWidth = 0;     // a cell is the width of "1234" and this much more
    int RowExtraHeight = 0;     // a row is the height of "1" and this much more
    int TitleGap = 0;           // from the bottom of a month's title line to its first row
    int LegendLineGap = 0;      // between the two legend lines
    bool Framed = false;        // cells get a rectangle ...
    int FrameGrowth = 0;        // ... this much wider and higher than the cell (may be negative)
    QString FontName;           // the face of every text
};

// Fonts, colours and brushes of one surface, set at the points where the
// drawing changes what it draws.  A surface without colours (the printer)
// leaves them all alone.
class YearLook {
public:
    virtual ~YearLook() = default;
    virtual void YearTitle(platform::Canvas&) {}
    virtual void MonthTitle(platform::Canvas&) {}
    // Before the first cell row of a block.
    virtual void Cells(platform::Canvas&) {}
    // Before page row `row` (1 .. 9) of a block.
    virtual void Row(platform::Canvas&, int /*row*/) {}
    virtual void Legend(platform::Canvas&) {}

    // The marked days of the drawn year; empty marks nothing.
    std::vector<THolidayDay> Holidays;
    // Before the text of a holiday or a moved day off, and of the legend
    // line that explains them.
    virtual void HolidayDay(platform::Canvas&) {}
    // After that text on page row `row`, or after the legend line (row 0):
    // puts back the font the row or the legend had.
    virtual void EndHolidayDay(platform::Canvas& canvas, int row)
    {
        if (row == 0)
            Legend(canvas);
        else
            Row(canvas, row);
    }
    // The legend line under the others that explains the holiday marks.
    virtual QString HolidayLegend() const { return {}; }
};

// The printed page: one colour, so a holiday's number is bold.
class PrintLook : public YearLook {
public:
    void HolidayDay(platform::Canvas& canvas) override;
    void EndHolidayDay(platform::Canvas& canvas, int row) override;
    QString HolidayLegend() const override;

private:
    bool wasBold_ = false;  // the weight the text before a mark had
};

// Points of the year title and of the month blocks' texts.
inline constexpr int YearTitlePoints = 14;
inline constexpr int YearTextPoints = 10;
// A cell's text stands a quarter of the cell width in and this far down.
inline constexpr int CellTextTop = 10;

// Draws the whole year layout of the year in `state` titled `title`; the
// months are laid out one by one in state.MonthPage.
void DrawYearLayout(platform::Canvas& canvas, TProgramState& state, const QString& title, const YearGeometry& geometry,
                    YearLook& look);

// Draws one month block from `page` with its top-left corner
// at (left, top); returns the x just right of its last column and the y just
// below its last row.  `month` (1 .. 12) finds the block's days in
// look.Holidays; 0 marks none.
std::pair<int, int> DrawMonthBlock(platform::Canvas& canvas, const TMonthPage& page, const QString& title, int left,
                                   int top, const YearGeometry& geometry, YearLook& look, int32_t month = 0);
