// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/YearDrawing.h"

#include <optional>

#include "platform/Canvas.h"
#include "ui/HolidayShown.h"
#include "model/MainData.h"
#include "model/YearLayout.h"

namespace {

// Copies the cell's bytes, read as UTF-8, into a QString; the size is passed explicitly, so the
// view need not end in a null.
QString CellText(const TPageCell& cell)
{
    const std::string_view s = cell.View();
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Whether the cell on day row `row` of `month`'s block that shows `text`
// is a holiday or a moved day off.
bool IsMarkedCell(const YearLook& look, int32_t month, int row, const QString& text)
{
    // Marking needs holidays, a real month (0 means mark none) and a row no later than
    // DayRow::Sunday; anything else returns false before the text is parsed.
    if (look.Holidays.empty() || month < 1 || row > Number(DayRow::Sunday))
        return false;
    bool ok = false;
    // Trimming lets a padded cell such as " 7" parse as 7, while empty or non-numeric cells fail
    // `ok` and stay unmarked.
    const int day = text.trimmed().toInt(&ok);
    if (!ok || day < 1)
        return false;
    const std::optional<THolidayDay> mark = HolidayDayOf(look.Holidays, month, day);
    return mark && IsRedDay(*mark);
}

}  // namespace

std::pair<int, int> DrawMonthBlock(platform::Canvas& canvas, const TMonthPage& page, const QString& title, int left,
                                   int top, const YearGeometry& g, YearLook& look, int32_t month)
{
    canvas.SetBrushStyle(platform::BrushStyle::Clear);
    // The cell size comes from the font in effect on entry, which is what
    // the drawing before left (normally the regular text font).
    const int cellWidth = canvas.TextWidth(QStringLiteral("1234")) + g.CellExtraWidth;
    const int rowHeight = canvas.TextHeight(QStringLiteral("1")) + g.RowExtraHeight;

    look.MonthTitle(canvas);
    canvas.TextOut(left, top, title);

    look.Cells(canvas);
    // The first row starts one text height plus TitleGap below the title's top; for example, top
    // 100, height 16 and TitleGap 4 give y = 120.
    int y = top + canvas.TextHeight(QStringLiteral("1")) + g.TitleGap;
    for (int r = 1; r <= PageRows; ++r) {
        look.Row(canvas, r);
        int x = left;
        for (int c = 1; c <= PageColumns; ++c) {
            if (g.Framed)
                canvas.Rectangle(x, y, x + cellWidth + g.FrameGrowth, y + rowHeight + g.FrameGrowth);
            const QString text = CellText(page(r, c));
            // Columns before PageFirstWeekColumn are never marked, so their text is never looked
            // up as a day.
            const bool marked = c >= PageFirstWeekColumn && IsMarkedCell(look, month, r, text);
            if (marked)
                look.HolidayDay(canvas);
            // The text starts a quarter of the cell in, so a cell 40 wide puts it at x + 10.
            canvas.TextOut(x + cellWidth / 4, y + CellTextTop, text);
            // Passing the row lets the base look restore the row's own font and colour through
            // Row.
            if (marked)
                look.EndHolidayDay(canvas, r);
            x += cellWidth;
        }
        y += rowHeight;
    }
    canvas.SetBrushStyle(platform::BrushStyle::Clear);
    // The right edge is left plus all column widths, and y is already one row below the last row.
    return {left + PageColumns * cellWidth, y};
}

void DrawYearLayout(platform::Canvas& canvas, TProgramState& state, const QString& title, const YearGeometry& g,
                    YearLook& look)
{
    canvas.SetFontName(g.FontName);
    canvas.SetFontSize(YearTitlePoints);
    canvas.SetBrushStyle(platform::BrushStyle::Clear);
    look.YearTitle(canvas);
    // Centres the title: width 800 and title width 200 give x = 300.
    canvas.TextOut(g.Width / 2 - canvas.TextWidth(title) / 2, g.Margin, title);
    // The blocks start two title heights below the margin.
    int y = g.Margin + 2 * canvas.TextHeight(title);

    canvas.SetFontSize(YearTextPoints);
    for (int row = 1; row <= YearBlockRows; ++row) {
        int x = g.Margin;
        int bottom = y;
        for (int column = 1; column <= YearBlockColumns; ++column) {
            const int32_t month = MonthOfBlock(row, column);
            // FillMonthPage overwrites the shared page, so each block is drawn before the next
            // month is filled.
            FillMonthPage(state, month, state.MonthPage);
            const auto [right, blockBottom] = DrawMonthBlock(
                canvas, state.MonthPage, QString::fromUtf8(MonthDescs[month].Name), x, y, g, look, month);
            x = right + g.Gap;
            // The row's bottom is taken from its last block.
            bottom = blockBottom;
        }
        y = bottom + g.Gap;
    }

    if (YearHasLegend(state)) {
        look.Legend(canvas);
        const int lineStep = canvas.TextHeight(QStringLiteral("1")) + g.LegendLineGap;
        canvas.TextOut(g.Margin, y, QString::fromUtf8(YearLegendLine1));
        canvas.TextOut(g.Margin, y + lineStep, QString::fromUtf8(YearLegendLine2));
        y += 2 * lineStep;
    }
    // The line is drawn only when there are holidays and the look gives text; the base look
    // returns an empty string.
    if (const QString line = look.HolidayLegend(); !look.Holidays.empty() && !line.isEmpty()) {
        look.Legend(canvas);
        look.HolidayDay(canvas);
        canvas.TextOut(g.Margin, y, line);
        look.EndHolidayDay(canvas, 0);
    }
}

void PrintLook::HolidayDay(platform::Canvas& canvas)
{
    // Saves the weight so the end call restores it rather than forcing non-bold; calls must
    // alternate, because a second call would overwrite the saved weight.
    wasBold_ = canvas.FontBold();
    canvas.SetFontBold(true);
}

void PrintLook::EndHolidayDay(platform::Canvas& canvas, int /*row*/)
{
    // The row is ignored, since printing restores only the saved weight.
    canvas.SetFontBold(wasBold_);
}

QString PrintLook::HolidayLegend() const
{
    return QStringLiteral("Жирным шрифтом — праздники и перенесённые выходные");
}
