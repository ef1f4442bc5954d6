#pragma once
// XlsxBook: a plain description of a workbook, and its text form.
//
// The description holds only what the program's spreadsheets use: sheets
// with a name, cells holding a text, a number or a boolean, column widths,
// and horizontal and vertical alignment of cells and whole columns.  Rows
// and columns are numbered from 1, as a spreadsheet shows them.
//
// The program hands a workbook to the writer program godnik-xlsx in the
// text form (JSON) on its standard input, so that the program itself never
// loads the .xlsx library; the writer decodes it and writes the file.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace xlsx {

enum class HAlign : uint8_t { None, Left, Center, Right, Fill, Justify, CenterAcross, Distributed };
enum class VAlign : uint8_t { None, Top, Center, Bottom, Justify, Distributed };

struct Cell {
    enum class Kind : uint8_t { Blank, Text, Number, Boolean };
    int32_t Row = 1;  // 1 .. MaxRow
    int32_t Col = 1;  // 1 .. MaxCol
    Kind What = Kind::Blank;
    QString Text;
    double Number = 0;
    bool Bool = false;
    HAlign H = HAlign::None;
    VAlign V = VAlign::None;

    bool operator==(const Cell&) const = default;
};

struct Column {
    int32_t Col = 1;
    double Width = -1;  // in characters; below 0: the default width
    HAlign H = HAlign::None;
    VAlign V = VAlign::None;

    bool operator==(const Column&) const = default;
};

struct Sheet {
    QString Name;
    std::vector<Column> Columns;
    std::vector<Cell> Cells;

    bool operator==(const Sheet&) const = default;
};

struct Book {
    std::vector<Sheet> Sheets;

    bool operator==(const Book&) const = default;
};

constexpr int32_t MaxRow = 1048576;
constexpr int32_t MaxCol = 16384;

// The text form of `book`.
QByteArray Encode(const Book& book);
// Reads the text form back.  False, with the reason in `error`, for a text
// that is no workbook: bad JSON, a member missing or of the wrong type, a
// row, column or alignment out of range.
bool Decode(const QByteArray& text, Book& book, QString* error = nullptr);

}  // namespace xlsx
