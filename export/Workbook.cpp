// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/Workbook.h"

namespace spreadsheet {

Cell& Worksheet::At(int32_t row, int32_t col)
{
    // try_emplace builds a default Cell only when (row, col) is absent, and `made` is true only
    // then. So a cell that already exists keeps its own format, even if its column's format
    // changed later.
    auto [it, made] = Cells.try_emplace({row, col});
    if (made) {
        auto c = Columns.find(col);
        if (c != Columns.end())
            it->second.Fmt = c->second.Fmt;
    }
    return it->second;
}

std::shared_ptr<Workbook> NewWorkbook()
{
    auto book = std::make_shared<Workbook>();
    auto sheet = std::make_shared<Worksheet>();
    sheet->Name = QStringLiteral("Лист1");
    book->Sheets.push_back(std::move(sheet));
    return book;
}

xlsx::Book ToXlsx(const Workbook& book)
{
    xlsx::Book out;
    for (const auto& sheet : book.Sheets) {
        xlsx::Sheet s;
        s.Name = sheet->Name;
        s.Columns.reserve(sheet->Columns.size());
        for (const auto& [col, c] : sheet->Columns)
            s.Columns.push_back({col, c.Width, c.Fmt.H, c.Fmt.V});
        s.Cells.reserve(sheet->Cells.size());
        // Cells is a map keyed by (row, column), so cells come out sorted by row and then by
        // column, whatever order At made them in. For example, (1,5) comes before (2,1). Columns
        // likewise come out in column order.
        for (const auto& [pos, c] : sheet->Cells) {
            xlsx::Cell x;
            x.Row = pos.first;
            x.Col = pos.second;
            x.What = c.What;
            x.Text = c.Text;
            x.Number = c.Number;
            x.Bool = c.Bool;
            x.H = c.Fmt.H;
            x.V = c.Fmt.V;
            s.Cells.push_back(std::move(x));
        }
        out.Sheets.push_back(std::move(s));
    }
    return out;
}

}  // namespace spreadsheet
