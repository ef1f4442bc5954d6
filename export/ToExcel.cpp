// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/ToExcel.h"

#include "export/ExcelConstants.h"
#include "export/SpreadsheetDesktop.h"
#include "model/MainData.h"
#include "model/YearLayout.h"
#include "platform/Dialogs.h"

using platform::Variant;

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

// Width of the page columns, in characters: two digits and a marker.
constexpr int32_t kColumnWidth = 4;
constexpr int32_t kLegendRow1 = 48;
constexpr int32_t kLegendRow2 = 49;
constexpr int32_t kLegendCol = 2;

QString Text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

}  // namespace

void FillSheet(const Variant& excel)
{
    const Variant sheet = excel.Get(QStringLiteral("Workbooks"), {1}).Get(QStringLiteral("WorkSheets"), {1});
    const Variant columns = excel.Get(QStringLiteral("Workbooks"), {1})
                                .Get(QStringLiteral("WorkSheets"), {1})
                                .Call(QStringLiteral("Columns"));
    sheet.Set(QStringLiteral("Cells"), {2, 2}, QString::fromStdString(IntToStr(SelYear)) + Text(ExcelTitleSuffix));

    // Each block's seven page columns, so 21 sheet columns four times over.
    for (const TExcelBlockPos& pos : ExcelBlockPos) {
        for (int32_t c = 1; c <= PageColumns; ++c) {
            const int32_t n = pos.Col + c;  // [3, 25]
            columns.Get(QStringLiteral("Columns"), {n}).Set(QStringLiteral("ColumnWidth"), {}, kColumnWidth);
            columns.Get(QStringLiteral("Columns"), {n}).Set(QStringLiteral("HorizontalAlignment"), {}, excel::kHAlignRight);
            columns.Get(QStringLiteral("Columns"), {n}).Set(QStringLiteral("VerticalAlignment"), {}, excel::kVAlignCenter);
        }
    }

    for (int32_t m = 1; m <= 12; ++m) {
        int32_t row = ExcelBlockPos[m - 1].Row;
        const int32_t col = ExcelBlockPos[m - 1].Col;
        const int32_t nameCol = col + 1;
        sheet.Set(QStringLiteral("Cells"), {Variant::ByRef(row), nameCol}, Text(MonthDescs[m].Name));
        {
            const Variant x = sheet.Get(QStringLiteral("Cells"), {Variant::ByRef(row), nameCol});
            const Variant y = sheet.Get(QStringLiteral("Cells"), {Variant::ByRef(row), nameCol});
            sheet.Get(QStringLiteral("Range"), {y, x}).Set(QStringLiteral("HorizontalAlignment"), {}, excel::kHAlignLeft);
        }

        FillMonthPage(m, MonthPage);
        for (int32_t r = 1; r <= PageRows; ++r) {
            for (int32_t c = 1; c <= PageColumns; ++c) {
                const std::string_view cell = MonthPage(r, c).View();
                sheet.Set(QStringLiteral("Cells"), {row + r, col + c},
                          QString::fromUtf8(cell.data(), static_cast<qsizetype>(cell.size())));
            }
        }

        if (YearHasLegend()) {
            int32_t legendRow1 = kLegendRow1, legendRow2 = kLegendRow2, legendCol = kLegendCol;
            sheet.Set(QStringLiteral("Cells"), {Variant::ByRef(legendRow1), Variant::ByRef(legendCol)},
                      Text(ExcelLegendLine1));
            sheet.Set(QStringLiteral("Cells"), {Variant::ByRef(legendRow2), Variant::ByRef(legendCol)},
                      Text(ExcelLegendLine2));
        }
    }
}

std::optional<TWorkbookWritten> ExportToExcel()
{
    try {
        Variant excel = platform::CreateAutomationObject(QString::fromLatin1(excel::kProgId));
        {
            // These objects are released when this block ends, before the
            // application.
            excel.Set(QStringLiteral("Visible"), {}, true);
            const Variant books = excel.Call(QStringLiteral("Workbooks"));
            books.Call(QStringLiteral("Add"), {excel::kOneWorksheetTemplate});
            const Variant book = excel.Get(QStringLiteral("Workbooks"), {1});
            const Variant sheet = book.Get(QStringLiteral("WorkSheets"), {1});
            sheet.Set(QStringLiteral("Name"), {}, Text(ExcelSheetName));
            FillSheet(excel);
        }
        // The application last, so that a failure of its server in letting
        // go (the program's own server shows the workbook then) is reported
        // as any other.
        try {
            const QString file = excel.Release().ToText();
            if (file.isEmpty() || ArrYear.size() != 12 || ArrYear[11].empty())
                return std::nullopt;
            // The desktop's answer is kept for the run: asked again, it is
            // the answer the server had.
            const bool noApplication = spreadsheet::CurrentDesktop().FindApplication().isEmpty();
            return TWorkbookWritten{file, ArrYear[11].back().WeekOfYear, noApplication};
        } catch (const platform::AutomationSystemError& e) {
            // The application was reached and filled; what failed is its
            // own work at the end, writing the workbook's file.
            if (e.Code() != platform::Status::ServerFault)
                throw;
            platform::ShowMessageBox(WorkbookWriteFailureText(e.Text()), platform::MessageKind::Warning,
                                     platform::MessageButtons::Ok);
        }
    } catch (const platform::AutomationSystemError& e) {
        // Tested first: a system-level failure never gets the second message.
        platform::ShowMessageBox(ExcelConnectFailureText(e.SystemCode()), platform::MessageKind::Warning,
                             platform::MessageButtons::Ok);
    } catch (const platform::AutomationError& e) {
        platform::ShowMessageBox(ExcelExportFailureText(e.Text(), e.SystemCode()), platform::MessageKind::Warning,
                             platform::MessageButtons::Ok);
    }
    return std::nullopt;
}

QString ExcelFileTitle()
{
    return Text(ExcelSheetName) + QLatin1Char(' ') + QString::fromStdString(IntToStr(SelYear));
}

QString ExcelConnectFailureText(int systemCode)
{
    return QStringLiteral("НЕ МОГУ ПОДКЛЮЧИТЬ EXCEL\r\nWin-API : ") + platform::TrimmedSystemErrorText(systemCode) +
           QStringLiteral("\r\n") + QStringLiteral("Попробуйте запустить EXCEL вручную") + QStringLiteral("\r\n") +
           QStringLiteral("после чего повторите операцию ...");
}

QString WorkbookWriteFailureText(const QString& failure)
{
    return QStringLiteral("НЕ МОГУ ЗАПИСАТЬ КНИГУ EXCEL\r\n") + failure;
}

QString ExcelExportFailureText(const QString& failure, int systemCode)
{
    return QStringLiteral("ОШИБКА ЭКСПОРТА ДАННЫХ В EXCEL\r\nExcel : ") + failure + QStringLiteral("\r\n") +
           QStringLiteral("Win-API : ") + platform::TrimmedSystemErrorText(systemCode);
}
