// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/SpreadsheetServer.h"

#include <QFile>
#include <cerrno>
#include <memory>
#include <optional>

#include "platform/Automation.h"
#include "export/ExcelConstants.h"
#include "export/SpreadsheetDesktop.h"
#include "export/SpreadsheetObjects.h"
#include "export/WorkbookFile.h"

namespace spreadsheet {

namespace {

// Saves each workbook of a visible instance as a new file and opens it.
std::optional<Failure> ShowWorkbooks(const Instance& instance, const Desktop& desk, const QString& title)
{
    if (!instance.Visible)
        return std::nullopt;  // an application the user never saw closes with its workbooks
    for (const auto& book : instance.Books) {
        const QString name = !title.isEmpty()         ? title
                             : book->Sheets.empty() ? QString()
                                                    : book->Sheets.front()->Name;
        const Result<QString> folder = DocumentsFolder();
        if (!folder.Ok())
            return folder.Error();
        const Result<QByteArray> bytes = XlsxBytes(ToXlsx(*book));
        if (!bytes.Ok())
            return bytes.Error();
        const Result<QString> file = SaveNewFile(folder.Value(), name, bytes.Value());
        if (!file.Ok())
            return file.Error();
        book->File = file.Value();
        if (std::optional<Failure> failure = desk.Open(file.Value())) {
            // The export reports a failure, so it leaves no workbook behind.
            QFile::remove(file.Value());
            book->File.clear();
            failure->Unreachable = true;
            return failure;
        }
    }
    return std::nullopt;
}

platform::Status CreateApplication(platform::DispatchPtr& object, platform::ServerFault& fault,
                                   const FileTitle& fileTitle)
{
    Desktop desk = CurrentDesktop();
    if (desk.FindApplication().isEmpty()) {
        // The user asked for the workbook: it is written into the documents
        // folder all the same, and with nothing to open it, only named
        // (ExportToExcel says so).
        desk.Open = [](const QString&) { return std::optional<Failure>(); };
    }
    (void)fault;
    auto instance = std::make_shared<Instance>();
    instance->Show = [desk = std::move(desk), title = fileTitle ? fileTitle() : QString()](const Instance& i) {
        return ShowWorkbooks(i, desk, title);
    };
    object = NewApplicationObject(std::move(instance));
    return platform::Status::Ok;
}

}  // namespace

void RegisterSpreadsheetServer(FileTitle title)
{
    platform::RegisterServer(QString::fromLatin1(excel::kProgId),
                             [title = std::move(title)](platform::DispatchPtr& object, platform::ServerFault& fault) {
                                 return CreateApplication(object, fault, title);
                             });
    // The desktop's answer is wanted at the first export; ask it early.
    static bool askedEarly = false;
    if (!askedEarly) {
        askedEarly = true;
        LookUpApplicationAtIdle();
    }
}

}  // namespace spreadsheet
