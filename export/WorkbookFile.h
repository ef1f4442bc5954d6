// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// WorkbookFile: the .xlsx file of a workbook that the export writes.  Its
// bytes come from the writer program
// godnik-xlsx, which alone loads the .xlsx library; the file is a new one in
// the user's documents folder, so that saving in the spreadsheet
// application keeps the user's edits where the user finds them.

#include <QByteArray>
#include <QString>

#include "export/xlsx/XlsxBook.h"
#include "platform/Result.h"

namespace spreadsheet {

inline constexpr char kXlsxWriterName[] = "godnik-xlsx";

// The writer program: beside the program file, else in
// <program folder>/../libexec/godnik, where a system package puts it.
// Empty when neither holds an executable file of that name.
QString FindXlsxWriter();
// Replaces the look-up by a fixed path (tests, a missing one included);
// empty restores the look-up.
void SetXlsxWriterPath(const QString& path);

// The bytes of the .xlsx file of `book`.  The writer program writes the
// file into a private temporary folder, which is removed again.
platform::Result<QByteArray> XlsxBytes(const xlsx::Book& book);

// The user's documents folder, made with its missing parents.
platform::Result<QString> DocumentsFolder();

// Saves `bytes` in `folder` as a new file "<title>.xlsx", or
// "<title> (2).xlsx", "<title> (3).xlsx", ... when the name is taken: a name
// taken by anything (a file, a folder, a link, a pipe) is passed over and
// never opened or replaced.  The content is written all or nothing; after a
// failure no new file remains.  Returns the new file's path.
platform::Result<QString> SaveNewFile(const QString& folder, const QString& title, const QByteArray& bytes);

}  // namespace spreadsheet
