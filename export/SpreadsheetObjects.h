// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SpreadsheetObjects: the automation objects of the program's own
// spreadsheet server, over the workbooks of one application instance.
//
// The objects answer the members the export uses and nothing more:
//   application  Visible (read, write), Workbooks (the collection, or item n)
//   Workbooks    Add (optionally with the one-worksheet template code)
//   workbook     WorkSheets(n)
//   worksheet    Name, Cells(row, col) read and write, Range(cell, cell),
//                Columns, Columns(n)
//   range        Columns, Columns(n), ColumnWidth, HorizontalAlignment,
//                VerticalAlignment (writes)
// Released by the client, the application shows its workbooks
// (Instance::Show), and its outcome (platform::Dispatch::Outcome) is the
// path of the first workbook's file, as a text.
// Any other member name is unknown to the object; a known member called the
// wrong way, with the wrong arguments or with a value out of range fails
// with a failure status or a reported error, as the spreadsheet application
// itself does.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Automation.h"
#include "export/SpreadsheetFailure.h"
#include "export/Workbook.h"

namespace spreadsheet {

// What one application instance holds; every object of it shares this.
struct Instance {
    bool Visible = false;
    std::vector<std::shared_ptr<Workbook>> Books;
    // Shows the workbooks once the client lets go of the application object
    // (Variant::Release), setting each one's File; its failure is the
    // failure of that release.
    std::function<std::optional<Failure>(const Instance&)> Show;
};

// The application object of `instance`.
platform::DispatchPtr NewApplicationObject(std::shared_ptr<Instance> instance);

}  // namespace spreadsheet
