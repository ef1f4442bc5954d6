// The year printout: the whole year on one printer page, the title on top,
// the twelve month pages in four rows of three, and a legend for the
// semester rows (YearDrawing).  All coordinates are device units of the
// printer page.
#include "Main.h"
#include "ui_Main.h"

#include "Dialogs.h"
#include "MainData.h"
#include "Printer.h"
#include "YearDrawing.h"
#include "YearLayout.h"

namespace {

// The page, in printer units (about 1/1200 inch at the printer's resolution).
constexpr int kMargin = 400;        // left edge of the blocks, top of the title
constexpr int kBlockGap = 100;      // between neighbouring blocks, above the legend
constexpr int kRowPadding = 20;     // a row is the height of "1" and this much more
// The first row of a block starts one row height and this much below the
// block's top: the title line, then a gap.
constexpr int kTitleGap = 20;
constexpr int kLegendLineGap = 40;  // between the two legend lines
// The double frame's rectangle leaves this much of each cell free at its
// right and bottom, so two parallel lines run between neighbours.
constexpr int kDoubleFrameGap = 16;
constexpr int kPenWidth = 8;        // a thin but visible line at printer resolution

YearGeometry PrintGeometry(PrintStyle style, int pageWidth)
{
    YearGeometry g;
    g.Width = pageWidth;
    g.Margin = kMargin;
    g.Gap = kBlockGap;
    g.CellExtraWidth = 0;
    g.RowExtraHeight = kRowPadding;
    g.TitleGap = kRowPadding + kTitleGap;
    g.LegendLineGap = kLegendLineGap;
    g.Framed = style == PrintStyle::Single || style == PrintStyle::Double;
    g.FrameGrowth = style == PrintStyle::Double ? -kDoubleFrameGap : 0;
    g.FontName = QStringLiteral("MS Sans Serif");
    return g;
}

}  // namespace

void TForm1::SpdButPrintYearClick()
{
    WithSemInfo = 0;
    if (ui->RdButPrint2->isChecked())
        WithSemInfo = 1;
    if (!platform::Dialogs().Print(platform::DefaultPrinter().QtPrinter(), this))
        return;
    // Any other item index, -1 for a typed text included, prints no frames.
    const auto style = static_cast<PrintStyle>(ui->CmbBoxPrintStyle->ItemIndex());
    const QString title = ui->EdYear->text() + QString::fromUtf8(YearTitleSuffix);
    PrintYear(style, title);
}

void TForm1::PrintYear(PrintStyle style, const QString& title)
{
    platform::Printer& printer = platform::DefaultPrinter();
    platform::Canvas& canvas = printer.Canvas();
    // The printer's canvas draws in one colour: outlines only, no text boxes.
    canvas.SetPenWidth(kPenWidth);
    canvas.SetBrushStyle(platform::BrushStyle::Clear);

    printer.BeginDoc();
    YearLook plain;
    DrawYearLayout(canvas, title, PrintGeometry(style, printer.PageWidth()), plain);
    printer.EndDoc();
}
