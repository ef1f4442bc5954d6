// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// XlsxWriter: writes a workbook description as an .xlsx file (Office Open
// XML spreadsheet) through libxlsxwriter.  Only the writer program
// godnik-xlsx links it; like the program, it needs no Qt.

#include <optional>
#include <string>

#include "export/xlsx/XlsxReader.h"

namespace xlsx {

// Why a workbook could not be written.
struct WriteFailure {
    int Code = 0;  // the system error code (errno value)
    std::string Text;  // what went wrong, UTF-8
};

// Writes `book` to `path`, replacing the file; the library's temporary files
// go to `tempFolder`.  Nothing when it worked.  After a failure `path` may
// hold a partial file: the caller writes into a folder of its own.
std::optional<WriteFailure> Write(const PlainBook& book, const std::string& path, const std::string& tempFolder);

}  // namespace xlsx
