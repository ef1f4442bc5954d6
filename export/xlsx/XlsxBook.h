// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// XlsxBook: a plain description of a workbook (XlsxSheets.h) with QString
// texts, and its text form.
//
// The program hands a workbook to the writer program godnik-xlsx in the
// text form (JSON) on its standard input, so that the program itself never
// loads the .xlsx library; the writer reads it without Qt (XlsxReader.h),
// the same reader Decode uses, and writes the file.

#include <QByteArray>
#include <QString>

#include "export/xlsx/XlsxSheets.h"

namespace xlsx {

using Cell = CellOf<QString>;
using Sheet = SheetOf<QString>;
using Book = BookOf<QString>;

// The text form of `book`.
QByteArray Encode(const Book& book);
// Reads the text form back (ReadBook).  False, with the reason in `error`, for a text
// that is no workbook: bad JSON, a member missing or of the wrong type, a
// row, column or alignment out of range.
bool Decode(const QByteArray& text, Book& book, QString* error = nullptr);

}  // namespace xlsx
