// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/ToExcel.h"

#include <QFile>
#include <algorithm>
#include <string_view>
#include <tuple>

#include "export/SpreadsheetDesktop.h"
#include "export/WorkbookFile.h"
#include "model/MainData.h"
#include "model/YearLayout.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"

const TExcelBlockPos ExcelBlockPos[12] = {
    {4, 2},  {4, 10},  {4, 18},   //
    {15, 2}, {15, 10}, {15, 18},  //
    {26, 2}, {26, 10}, {26, 18},  //
    {37, 2}, {37, 10}, {37, 18},
};

const char* const ExcelTitleSuffix = YearTitleSuffix;
const char* const ExcelSheetName = "Календарь";
const char* const ExcelLegendLine1 = YearLegendLine1;
const char* const ExcelLegendLine2 = YearLegendLine2;

namespace {

using xlsx::HAlign;
using xlsx::VAlign;

// Width of the page columns, in characters: two digits and a marker.
constexpr double kColumnWidth = 4;
constexpr int32_t kTitleRow = 2;
constexpr int32_t kTitleCol = 2;
constexpr int32_t kLegendRow1 = 48;
constexpr int32_t kLegendRow2 = 49;
constexpr int32_t kLegendCol = 2;

QString Text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

xlsx::Cell TextCell(int32_t row, int32_t col, const QString& text, HAlign h = HAlign::None,
                    VAlign v = VAlign::None)
{
    xlsx::Cell cell;
    cell.Row = row;
    cell.Col = col;
    cell.What = xlsx::CellKind::Text;
    cell.Text = text;
    cell.H = h;
    cell.V = v;
    return cell;
}

// A page cell that reads as a whole number (a day, a week number) is stored
// as a number, so that the sheet computes with it; any other (a weekday
// name, a marker, the space of an empty cell) as its text.
bool WholeNumber(std::string_view text, double& value)
{
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    double sign = 1;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        sign = text.front() == '-' ? -1 : 1;
        text.remove_prefix(1);
    }
    if (text.empty() || text.size() > 15)
        return false;
    double n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
    }
    value = sign * n;
    return true;
}

}  // namespace

xlsx::Book YearWorkbook(TProgramState& state)
{
    xlsx::Sheet sheet;
    sheet.Name = Text(ExcelSheetName);

    // The page columns of the three blocks side by side: four characters
    // wide, their cells right-aligned and centred in the row.
    for (int32_t b = 0; b < YearBlockColumns; ++b)
        for (int32_t c = 1; c <= PageColumns; ++c)
            sheet.Columns.push_back({ExcelBlockPos[b].Col + c, kColumnWidth, HAlign::Right, VAlign::Center});

    sheet.Cells.push_back(TextCell(kTitleRow, kTitleCol, QString::number(state.SelYear) + Text(ExcelTitleSuffix)));
    for (int32_t m = 1; m <= 12; ++m) {
        const int32_t row = ExcelBlockPos[m - 1].Row;
        const int32_t col = ExcelBlockPos[m - 1].Col;
        // The month name stands left-aligned above the weekday names.
        sheet.Cells.push_back(TextCell(row, col + 1, Text(MonthDescs[m].Name), HAlign::Left, VAlign::Center));
        FillMonthPage(state, m, state.MonthPage);
        for (int32_t r = 1; r <= PageRows; ++r) {
            for (int32_t c = 1; c <= PageColumns; ++c) {
                const std::string_view text = state.MonthPage(r, c).View();
                xlsx::Cell cell = TextCell(row + r, col + c,
                                           QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                                           HAlign::Right, VAlign::Center);
                if (WholeNumber(text, cell.Number)) {
                    cell.What = xlsx::CellKind::Number;
                    cell.Text.clear();
                }
                sheet.Cells.push_back(std::move(cell));
            }
        }
    }
    if (YearHasLegend(state)) {
        sheet.Cells.push_back(TextCell(kLegendRow1, kLegendCol, Text(ExcelLegendLine1)));
        sheet.Cells.push_back(TextCell(kLegendRow2, kLegendCol, Text(ExcelLegendLine2)));
    }
    // In sheet order, row by row: the order the file lists them in.
    std::sort(sheet.Cells.begin(), sheet.Cells.end(), [](const xlsx::Cell& a, const xlsx::Cell& b) {
        return std::tie(a.Row, a.Col) < std::tie(b.Row, b.Col);
    });

    xlsx::Book book;
    book.Sheets.push_back(std::move(sheet));
    return book;
}

std::optional<TWorkbookWritten> ExportToExcel(TProgramState& state)
{
    const auto warn = [](const QString& text) {
        platform::ShowMessageBox(text, platform::MessageKind::Warning, platform::MessageButtons::Ok);
    };
    // The desktop's answer is kept for the run (SpreadsheetDesktop).
    const spreadsheet::Desktop desktop = spreadsheet::CurrentDesktop();
    const bool noApplication = desktop.FindApplication().isEmpty();

    const platform::Result<QString> folder = spreadsheet::DocumentsFolder();
    if (!folder.Ok()) {
        warn(WorkbookWriteFailureText(folder.Text()));
        return std::nullopt;
    }
    const platform::Result<QByteArray> bytes = spreadsheet::XlsxBytes(YearWorkbook(state));
    if (!bytes.Ok()) {
        warn(WorkbookWriteFailureText(bytes.Text()));
        return std::nullopt;
    }
    const platform::Result<QString> file =
        spreadsheet::SaveNewFile(folder.Value(), ExcelFileTitle(state.SelYear), bytes.Value());
    if (!file.Ok()) {
        warn(WorkbookWriteFailureText(file.Text()));
        return std::nullopt;
    }
    // With nothing to open it, the workbook is only named (the caller says so).
    if (!noApplication) {
        if (const platform::Result<> opened = desktop.Open(file.Value()); !opened) {
            // The export reports a failure, so it leaves no workbook behind.
            QFile::remove(file.Value());
            warn(ExcelConnectFailureText(opened.Error().Code));
            return std::nullopt;
        }
    }
    if (state.ArrYear.size() != 12 || state.ArrYear[11].empty())
        return std::nullopt;
    return TWorkbookWritten{file.Value(), state.ArrYear[11].back().WeekOfYear, noApplication};
}

QString ExcelFileTitle(int32_t year)
{
    return Text(ExcelSheetName) + QLatin1Char(' ') + QString::number(year);
}

QString ExcelConnectFailureText(int systemCode)
{
    return QStringLiteral("НЕ МОГУ ПОДКЛЮЧИТЬ EXCEL\r\nWin-API : ") + platform::SystemErrorText(systemCode) +
           QStringLiteral("\r\n") + QStringLiteral("Попробуйте запустить EXCEL вручную") + QStringLiteral("\r\n") +
           QStringLiteral("после чего повторите операцию ...");
}

QString WorkbookWriteFailureText(const QString& failure)
{
    // The failure is the spreadsheet side's: the folder, the writer program
    // or the file.
    return QStringLiteral("НЕ МОГУ ЗАПИСАТЬ КНИГУ EXCEL\r\nSpreadsheet: ") + failure;
}
