// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Workbook: the workbooks an instance of the program's own spreadsheet
// server holds in memory while the export fills them, and their plain
// description for the file.

#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "export/xlsx/XlsxBook.h"

namespace spreadsheet {

struct Format {
    xlsx::HAlign H = xlsx::HAlign::None;
    xlsx::VAlign V = xlsx::VAlign::None;
};

struct Cell {
    xlsx::Cell::Kind What = xlsx::Cell::Kind::Blank;
    QString Text;
    double Number = 0;
    bool Bool = false;
    Format Fmt;
};

struct Column {
    double Width = -1;  // characters; below 0: the default width
    Format Fmt;
};

struct Worksheet {
    QString Name;
    std::map<std::pair<int32_t, int32_t>, Cell> Cells;  // (row, column)
    std::map<int32_t, Column> Columns;

    // The cell at (row, col), made on first use with its column's format, as
    // a cell typed into a formatted column takes that column's format.
    Cell& At(int32_t row, int32_t col);
};

struct Workbook {
    std::vector<std::shared_ptr<Worksheet>> Sheets;
    // The file the workbook was saved as when it was shown; empty before.
    QString File;
};

// A new workbook of one worksheet named "Лист1".
std::shared_ptr<Workbook> NewWorkbook();

// The plain description of `book`, cells and columns in sheet order.
xlsx::Book ToXlsx(const Workbook& book);

}  // namespace spreadsheet
