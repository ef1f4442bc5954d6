#pragma once
// XlsxWriter: writes a workbook description as an .xlsx file (Office Open
// XML spreadsheet) through libxlsxwriter.  Only the writer program
// godnik-xlsx links it.

#include <QString>
#include <optional>

#include "XlsxBook.h"

namespace xlsx {

// Why a workbook could not be written.
struct WriteFailure {
    int Code = 0;  // the system error code (errno value)
    QString Text;  // what went wrong
};

// Writes `book` to `path`, replacing the file; the library's temporary files
// go to `tempFolder`.  Nothing when it worked.  After a failure `path` may
// hold a partial file: the caller writes into a folder of its own.
std::optional<WriteFailure> Write(const Book& book, const QString& path, const QString& tempFolder);

}  // namespace xlsx
