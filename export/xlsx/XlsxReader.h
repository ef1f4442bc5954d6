// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// XlsxReader: reads the text form of a workbook (JSON, as XlsxBook's Encode
// writes it) in plain C++, so that the writer program godnik-xlsx starts
// without loading Qt.  Texts stay UTF-8.

#include <string>
#include <string_view>

#include "export/xlsx/XlsxSheets.h"

namespace xlsx {

using PlainBook = BookOf<std::string>;
using PlainSheet = SheetOf<std::string>;
using PlainCell = CellOf<std::string>;

// False, with the reason in `error`, for a text that is no workbook: bad
// JSON, a member missing or of the wrong type, a row, column or alignment
// out of range.  A cell's kind is the first of "text" (a string), "number"
// (a number) and "bool" (true or false) it holds; none makes it blank.
bool ReadBook(std::string_view text, PlainBook& book, std::string* error = nullptr);

}  // namespace xlsx
