// The year printout: the whole year on one printer page, the title on top,
// the twelve month pages in four rows of three, and a legend for the
// semester rows.  All coordinates are device units of the printer page.
#include "Main.h"

#include "Dialogs.h"
#include "MainData.h"
#include "Printer.h"

namespace {

constexpr int32_t kMargin = 400;  // left edge of the blocks, top of the title
constexpr int32_t kGap = 100;     // between neighbouring blocks

QString CellText(const TPageCell& cell)
{
    const std::string_view s = cell.View();
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

void TForm1::SpdButPrintYearClick()
{
    WithSemInfo = 0;
    if (ui.RdButPrint2->isChecked())
        WithSemInfo = 1;
    if (!platform::Dialogs().Print(platform::Printer().QtPrinter(), this))
        return;
    const int32_t style = ui.CmbBoxPrintStyle->ItemIndex();
    const QString title = ui.EdYear->text() + QStringLiteral(" ГОД");
    PrintYear(style, title);
}

void TForm1::PrintYear(int32_t style, const QString& title)
{
    platform::TPrinter& printer = platform::Printer();
    platform::TCanvas& canvas = printer.Canvas();
    canvas.SetFontName(QStringLiteral("MS Sans Serif"));
    canvas.SetFontSize(14);
    canvas.SetPenWidth(8);
    canvas.SetBrushStyle(platform::BrushStyle::Clear);

    printer.BeginDoc();
    canvas.TextOut(printer.PageWidth() / 2 - canvas.TextWidth(title) / 2, kMargin, title);
    int32_t y = kMargin + 2 * canvas.TextHeight(title);

    canvas.SetFontSize(10);
    for (int32_t i = 1; i <= 4; ++i) {
        int32_t x = kMargin;
        int32_t right = x;
        int32_t bottom = y;
        for (int32_t j = 1; j <= 3; ++j) {
            const int32_t m = 3 * (i - 1) + j;  // [1, 12]
            FillMonthPage(m, MonthPage);
            PrintMonth(style, x, y, QString::fromUtf8(MonthDescs[m].Name), right, bottom);
            x = right + kGap;
        }
        y = bottom + kGap;
    }

    if (WithSemInfo == 1) {
        canvas.TextOut(kMargin, y, QStringLiteral("*  - Номер учебной недели"));
        canvas.TextOut(kMargin, y + canvas.TextHeight(QStringLiteral("1")) + 40,
                       QStringLiteral("** - Номер недели в семестре"));
    }
    printer.EndDoc();
}

void TForm1::PrintMonth(int32_t style, int32_t left, int32_t top, const QString& title,
                        int32_t& right, int32_t& bottom)
{
    platform::TCanvas& canvas = platform::Printer().Canvas();
    const int32_t cw = canvas.TextWidth(QStringLiteral("1234"));
    const int32_t rh = canvas.TextHeight(QStringLiteral("1")) + 20;

    canvas.TextOut(left, top, title);
    int32_t y = top + rh + 20;
    for (int r = 1; r <= 9; ++r) {
        int32_t x = left;
        for (int c = 1; c <= 7; ++c) {
            if (style == 1)
                canvas.Rectangle(x, y, x + cw, y + rh);
            else if (style == 2)
                canvas.Rectangle(x, y, x + cw - 16, y + rh - 16);
            canvas.TextOut(x + cw / 4, y + 10, CellText(MonthPage(r, c)));
            x += cw;
        }
        y += rh;
    }
    right = left + 7 * cw;
    bottom = top + 10 * rh + 20;
}
