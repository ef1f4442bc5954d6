// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// XlsxSheets: the parts of a workbook description, for any string type.
//
// The description holds only what the program's spreadsheets use: sheets
// with a name, cells holding a text, a number or a boolean, column widths,
// and horizontal and vertical alignment of cells and whole columns.  Rows
// and columns are numbered from 1, as a spreadsheet shows them.  The
// program side holds texts as QString (XlsxBook.h); the writer program,
// which loads no Qt, as UTF-8 in std::string (XlsxReader.h).

#include <cstdint>
#include <vector>

namespace xlsx {

enum class HAlign : uint8_t { None, Left, Center, Right, Fill, Justify, CenterAcross, Distributed };
enum class VAlign : uint8_t { None, Top, Center, Bottom, Justify, Distributed };
enum class CellKind : uint8_t { Blank, Text, Number, Boolean };

template <class String>
struct CellOf {
    using Kind = CellKind;
    int32_t Row = 1;  // 1 .. MaxRow
    int32_t Col = 1;  // 1 .. MaxCol
    Kind What = Kind::Blank;
    String Text;
    double Number = 0;
    bool Bool = false;
    HAlign H = HAlign::None;
    VAlign V = VAlign::None;

    bool operator==(const CellOf&) const = default;
};

struct Column {
    int32_t Col = 1;
    double Width = -1;  // in characters; below 0: the default width
    HAlign H = HAlign::None;
    VAlign V = VAlign::None;

    bool operator==(const Column&) const = default;
};

template <class String>
struct SheetOf {
    String Name;
    std::vector<Column> Columns;
    std::vector<CellOf<String>> Cells;

    bool operator==(const SheetOf&) const = default;
};

template <class String>
struct BookOf {
    std::vector<SheetOf<String>> Sheets;

    bool operator==(const BookOf&) const = default;
};

constexpr int32_t MaxRow = 1048576;
constexpr int32_t MaxCol = 16384;

// Alignment names of the text form, in the order of the enumerations; the
// first (none) is never written.
inline constexpr const char* kHAlignNames[] = {"",        "left",         "center",     "right",
                                                "fill",    "justify",      "centerAcross", "distributed"};
inline constexpr const char* kVAlignNames[] = {"", "top", "center", "bottom", "justify", "distributed"};

}  // namespace xlsx
