// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/xlsx/XlsxWriter.h"

#include <cerrno>
#include <map>
#include <xlsxwriter.h>

namespace xlsx {

namespace {

uint8_t LxwAlign(HAlign h)
{
    switch (h) {
    case HAlign::None: break;
    case HAlign::Left: return LXW_ALIGN_LEFT;
    case HAlign::Center: return LXW_ALIGN_CENTER;
    case HAlign::Right: return LXW_ALIGN_RIGHT;
    case HAlign::Fill: return LXW_ALIGN_FILL;
    case HAlign::Justify: return LXW_ALIGN_JUSTIFY;
    case HAlign::CenterAcross: return LXW_ALIGN_CENTER_ACROSS;
    case HAlign::Distributed: return LXW_ALIGN_DISTRIBUTED;
    }
    return LXW_ALIGN_NONE;
}

uint8_t LxwAlign(VAlign v)
{
    switch (v) {
    case VAlign::None: break;
    case VAlign::Top: return LXW_ALIGN_VERTICAL_TOP;
    case VAlign::Center: return LXW_ALIGN_VERTICAL_CENTER;
    case VAlign::Bottom: return LXW_ALIGN_VERTICAL_BOTTOM;
    case VAlign::Justify: return LXW_ALIGN_VERTICAL_JUSTIFY;
    case VAlign::Distributed: return LXW_ALIGN_VERTICAL_DISTRIBUTED;
    }
    return LXW_ALIGN_NONE;
}

// One format per pair of alignments; none for the default pair.
class Formats {
public:
    explicit Formats(lxw_workbook* wb) : wb_(wb) {}

    lxw_format* Of(HAlign h, VAlign v)
    {
        if (h == HAlign::None && v == VAlign::None)
            return nullptr;
        const int key = static_cast<int>(h) * 16 + static_cast<int>(v);
        auto it = cache_.find(key);
        if (it != cache_.end())
            return it->second;
        lxw_format* f = workbook_add_format(wb_);
        if (f) {
            if (h != HAlign::None)
                format_set_align(f, LxwAlign(h));
            if (v != VAlign::None)
                format_set_align(f, LxwAlign(v));
        }
        cache_[key] = f;
        return f;
    }

private:
    lxw_workbook* wb_;
    std::map<int, lxw_format*> cache_;
};

bool InRange(int32_t row, int32_t col)
{
    return row >= 1 && row <= MaxRow && col >= 1 && col <= MaxCol;
}

}  // namespace

std::optional<WriteFailure> Write(const PlainBook& book, const std::string& path, const std::string& tempFolder)
{
    std::string tmpdir = tempFolder;
    lxw_workbook_options options{};
    options.tmpdir = tmpdir.data();
    errno = 0;
    lxw_workbook* wb = workbook_new_opt(path.c_str(), &options);
    if (!wb)
        return WriteFailure{errno ? errno : ENOMEM, "Cannot start the workbook " + path};
    Formats formats(wb);
    lxw_error status = LXW_NO_ERROR;
    std::string problem;

    for (const PlainSheet& sheet : book.Sheets) {
        lxw_worksheet* ws = workbook_add_worksheet(wb, sheet.Name.empty() ? nullptr : sheet.Name.c_str());
        if (!ws) {
            problem = "Bad sheet name \"" + sheet.Name + "\"";
            status = LXW_ERROR_PARAMETER_VALIDATION;
            break;
        }
        for (const Column& c : sheet.Columns) {
            if (!InRange(1, c.Col))
                continue;
            const auto col = static_cast<lxw_col_t>(c.Col - 1);
            const double width = c.Width < 0 ? LXW_DEF_COL_WIDTH : c.Width;
            worksheet_set_column(ws, col, col, width, formats.Of(c.H, c.V));
        }
        for (const PlainCell& c : sheet.Cells) {
            if (!InRange(c.Row, c.Col))
                continue;
            const auto row = static_cast<lxw_row_t>(c.Row - 1);
            const auto col = static_cast<lxw_col_t>(c.Col - 1);
            lxw_format* f = formats.Of(c.H, c.V);
            lxw_error e = LXW_NO_ERROR;
            switch (c.What) {
            case CellKind::Blank: e = worksheet_write_blank(ws, row, col, f); break;
            case CellKind::Text: e = worksheet_write_string(ws, row, col, c.Text.c_str(), f); break;
            case CellKind::Number: e = worksheet_write_number(ws, row, col, c.Number, f); break;
            case CellKind::Boolean: e = worksheet_write_boolean(ws, row, col, c.Bool, f); break;
            }
            if (e != LXW_NO_ERROR && status == LXW_NO_ERROR) {
                status = e;
                problem = lxw_strerror(e);
            }
        }
        if (status != LXW_NO_ERROR)
            break;
    }

    errno = 0;
    // The workbook is freed by workbook_close, also when writing fails.
    const lxw_error closed = workbook_close(wb);
    const int closeErrno = errno;  // the system's reason when the file could not be written
    if (status != LXW_NO_ERROR)
        return WriteFailure{EINVAL, problem};
    if (closed != LXW_NO_ERROR)
        return WriteFailure{closeErrno ? closeErrno : EIO, path + ": " + lxw_strerror(closed)};
    return std::nullopt;
}

}  // namespace xlsx
