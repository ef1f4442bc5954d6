#pragma once
// XlsxFile: writes a plain description of a workbook as an .xlsx file
// (Office Open XML spreadsheet) through libxlsxwriter.
//
// The description holds only what the program's spreadsheets use: sheets
// with a name, cells holding a text, a number or a boolean, column widths,
// and horizontal and vertical alignment of cells and whole columns.
// Rows and columns are numbered from 1, as a spreadsheet shows them.

#include <QString>
#include <cstdint>
#include <vector>

namespace platform {

enum class HAlign : uint8_t { None, Left, Center, Right, Fill, Justify, CenterAcross, Distributed };
enum class VAlign : uint8_t { None, Top, Center, Bottom, Justify, Distributed };

struct XlsxCell {
    enum class Kind : uint8_t { Blank, Text, Number, Boolean };
    int32_t Row = 1;  // 1 .. 1048576
    int32_t Col = 1;  // 1 .. 16384
    Kind What = Kind::Blank;
    QString Text;
    double Number = 0;
    bool Bool = false;
    HAlign H = HAlign::None;
    VAlign V = VAlign::None;
};

struct XlsxColumn {
    int32_t Col = 1;
    double Width = -1;  // in characters; below 0: the default width
    HAlign H = HAlign::None;
    VAlign V = VAlign::None;
};

struct XlsxSheet {
    QString Name;
    std::vector<XlsxColumn> Columns;
    std::vector<XlsxCell> Cells;
};

struct XlsxBook {
    std::vector<XlsxSheet> Sheets;
};

constexpr int32_t XlsxMaxRow = 1048576;
constexpr int32_t XlsxMaxCol = 16384;

// Writes `book` to `path`, replacing the file.  On failure returns false,
// leaves a system error code in errno and a description in `error`.
bool WriteXlsx(const XlsxBook& book, const QString& path, QString* error = nullptr);

}  // namespace platform
