// SPDX-License-Identifier: GPL-3.0-or-later
// The workbook export: the automation client, the calls of one export
// against a recording server, the failure messages, a real .xlsx written
// through the program's own spreadsheet server and its writer program and
// read back by openpyxl, where the workbook file goes, and the faults of
// that place (read-only, a file for a folder, a full disk).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <functional>
#include <map>
#include <optional>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Automation.h"
#include "platform/Files.h"
#include "ui/Main.h"
#include "model/MainData.h"
#include "ScriptedDialogs.h"
#include "export/SpreadsheetDesktop.h"
#include "export/SpreadsheetServer.h"
#include "TempProgramDir.h"
#include "export/ToExcel.h"
#include "export/WorkbookFile.h"
#include "export/xlsx/XlsxBook.h"
#include "Widgets.h"

using namespace platform;

namespace {

const QString kProgId = QStringLiteral("Excel.Application");

// ---------------------------------------------------------------- recording server

// What a recording server saw, and how it is to misbehave.
struct CallLog {
    std::vector<QString> Calls;  // "Label.Member kind args", in order
    int FailAt = 0;              // the call (from 1) that returns FailWith; 0: none
    Status FailWith = Status::Failed;
    QString Unknown;             // a member name no object knows
    bool CreateFails = false;
    int FinishFailsWith = 0;     // a system code the release of an object fails with; 0: none
    std::vector<QString> Finished;  // objects released through Variant::Release, in order
    int Alive = 0;               // objects not yet released
    std::map<QString, int> Serial;
    std::vector<QString> Members;

    void Restart()
    {
        Calls.clear();
        Serial.clear();
        FailAt = 0;
        Unknown.clear();
        CreateFails = false;
        FinishFailsWith = 0;
        Finished.clear();
    }
};

QString KindName(CallKind kind)
{
    switch (kind) {
    case CallKind::Method: return QStringLiteral("call");
    case CallKind::PropertyGet: return QStringLiteral("get");
    case CallKind::PropertyPut: return QStringLiteral("put");
    }
    return QString();
}

// Answers every member name but CallLog::Unknown; every method and read
// returns a new object, labelled by what it stands for and numbered in the
// order the objects are handed out (Book1, Book2, ...).
class RecObject : public Dispatch {
public:
    RecObject(std::shared_ptr<CallLog> log, QString label) : log_(std::move(log)), label_(std::move(label))
    {
        ++log_->Alive;
    }
    ~RecObject() override { --log_->Alive; }

    bool MemberId(const QString& name, int32_t& id) override
    {
        if (name == log_->Unknown) {
            errno = EDOM;  // whatever the system last said stays for the report
            return false;
        }
        auto it = std::find(log_->Members.begin(), log_->Members.end(), name);
        if (it == log_->Members.end())
            it = log_->Members.insert(it, name);
        id = static_cast<int32_t>(it - log_->Members.begin());
        return true;
    }

    Status Invoke(int32_t id, CallKind kind, const std::vector<Variant>& args, Variant& result,
                  ServerFault& fault) override
    {
        const QString& member = log_->Members[static_cast<size_t>(id)];
        QString line = label_ + QLatin1Char('.') + member + QLatin1Char(' ') + KindName(kind);
        for (size_t i = 0; i < args.size(); ++i)
            line += (i ? QStringLiteral(", ") : QStringLiteral(" ")) + ArgText(args[i]);
        log_->Calls.push_back(line);
        if (static_cast<int>(log_->Calls.size()) == log_->FailAt) {
            errno = EIO;
            fault.Description = QStringLiteral("simulated failure");
            return log_->FailWith;
        }
        if (kind != CallKind::PropertyPut)
            result = Variant(DispatchPtr(std::make_shared<RecObject>(log_, NextLabel(member, args.empty()))));
        return Status::Ok;
    }

    Status Finish(ServerFault& fault) override
    {
        log_->Finished.push_back(label_);
        if (!log_->FinishFailsWith)
            return Status::Ok;
        fault.Description = QStringLiteral("simulated failure on release");
        fault.SystemCode = log_->FinishFailsWith;
        return Status::ServerFault;
    }

private:
    static QString ArgText(const Variant& v)
    {
        switch (v.Type()) {
        case VarType::Empty: return QStringLiteral("empty");
        case VarType::Int: return QString::number(v.ToInt());
        case VarType::IntRef: return QStringLiteral("&") + QString::number(v.ToInt());
        case VarType::Text: return QLatin1Char('\'') + v.ToText() + QLatin1Char('\'');
        case VarType::Bool: return v.ToBool() ? QStringLiteral("true") : QStringLiteral("false");
        case VarType::Object: {
            auto* rec = dynamic_cast<RecObject*>(v.Object().get());
            return QLatin1Char('<') + (rec ? rec->label_ : QStringLiteral("?")) + QLatin1Char('>');
        }
        }
        return QString();
    }

    QString NextLabel(const QString& member, bool noArgs)
    {
        QString kind = QStringLiteral("Obj");
        if (member == QLatin1String("Workbooks"))
            kind = noArgs ? QStringLiteral("Books") : QStringLiteral("Book");
        else if (member == QLatin1String("Add"))
            kind = QStringLiteral("Book");
        else if (member == QLatin1String("WorkSheets"))
            kind = QStringLiteral("Sheet");
        else if (member == QLatin1String("Columns"))
            kind = noArgs ? QStringLiteral("Cols") : QStringLiteral("Col");
        else if (member == QLatin1String("Cells"))
            kind = QStringLiteral("Cell");
        else if (member == QLatin1String("Range"))
            kind = QStringLiteral("Range");
        return kind + QString::number(++log_->Serial[kind]);
    }

    std::shared_ptr<CallLog> log_;
    QString label_;
};

// ---------------------------------------------------------------- the year and the expected calls

void BuildYear(int32_t year, bool semesters)
{
    Sem1 = {};
    Sem2 = {};
    if (semesters) {
        Sem1.StartDay = 1, Sem1.StartMonth = 9, Sem1.Weeks = 18, Sem1.FirstWeek = 1;
        Sem2.StartDay = 9, Sem2.StartMonth = 2, Sem2.Weeks = 18, Sem2.FirstWeek = 1;
    }
    SelYear = year;
    ASSERT_TRUE(CalcYear(year));
}

// Sheet row and column of each month's block, January first.
const int kBlockRow[12] = {4, 4, 4, 15, 15, 15, 26, 26, 26, 37, 37, 37};
const int kBlockCol[12] = {2, 10, 18, 2, 10, 18, 2, 10, 18, 2, 10, 18};

// The calls of one whole export, labelled as the recorder labels them: the
// start, the sheet fetched twice, the title, 3 x 84 column formats, then
// per month the name, its one-cell range, the 63 page cells and the legend.
std::vector<QString> ExpectedCalls(int32_t titleYear, bool legend)
{
    std::vector<QString> e = {
        QStringLiteral("A.Visible put true"),
        QStringLiteral("A.Workbooks call"),
        QStringLiteral("Books1.Add call -4167"),
        QStringLiteral("A.Workbooks get 1"),
        QStringLiteral("Book2.WorkSheets get 1"),
        QStringLiteral("Sheet1.Name put 'Календарь'"),
        QStringLiteral("A.Workbooks get 1"),
        QStringLiteral("Book3.WorkSheets get 1"),
        QStringLiteral("A.Workbooks get 1"),
        QStringLiteral("Book4.WorkSheets get 1"),
        QStringLiteral("Sheet3.Columns call"),
        QStringLiteral("Sheet2.Cells put 2, 2, '%1 ГОД'").arg(titleYear),
    };
    int column = 0;
    for (int b = 0; b < 12; ++b) {
        for (int c = 1; c <= 7; ++c) {
            for (const char* write : {"ColumnWidth put 4", "HorizontalAlignment put 4", "VerticalAlignment put 2"}) {
                e.push_back(QStringLiteral("Cols1.Columns get %1").arg(kBlockCol[b] + c));
                e.push_back(QStringLiteral("Col%1.%2").arg(++column).arg(QLatin1String(write)));
            }
        }
    }
    for (int m = 1; m <= 12; ++m) {
        const int row = kBlockRow[m - 1], col = kBlockCol[m - 1];
        e.push_back(QStringLiteral("Sheet2.Cells put &%1, %2, '%3'")
                        .arg(row)
                        .arg(col + 1)
                        .arg(QString::fromUtf8(MonthDescs[m].Name)));
        e.push_back(QStringLiteral("Sheet2.Cells get &%1, %2").arg(row).arg(col + 1));
        e.push_back(QStringLiteral("Sheet2.Cells get &%1, %2").arg(row).arg(col + 1));
        e.push_back(QStringLiteral("Sheet2.Range get <Cell%1>, <Cell%2>").arg(2 * m).arg(2 * m - 1));
        e.push_back(QStringLiteral("Range%1.HorizontalAlignment put 2").arg(m));
        TMonthPage page;
        FillMonthPage(m, page);
        for (int r = 1; r <= 9; ++r)
            for (int c = 1; c <= 7; ++c)
                e.push_back(QStringLiteral("Sheet2.Cells put %1, %2, '%3'")
                                .arg(row + r)
                                .arg(col + c)
                                .arg(QString::fromStdString(page(r, c).Str())));
        if (legend) {
            e.push_back(QStringLiteral("Sheet2.Cells put &48, &2, '*  - Номер учебной недели'"));
            e.push_back(QStringLiteral("Sheet2.Cells put &49, &2, '** - Номер недели в семестре'"));
        }
    }
    return e;
}

void ExpectSameCalls(const std::vector<QString>& got, const std::vector<QString>& want)
{
    const size_t n = std::min(got.size(), want.size());
    for (size_t i = 0; i < n; ++i) {
        if (got[i] != want[i]) {
            ADD_FAILURE() << "call " << i + 1 << ": got  " << got[i].toStdString() << "\n         want "
                          << want[i].toStdString();
            return;
        }
    }
    EXPECT_EQ(got.size(), want.size());
}

long Count(const std::vector<QString>& calls, const QString& pattern)
{
    const QRegularExpression re(pattern);
    return std::count_if(calls.begin(), calls.end(), [&](const QString& s) { return re.match(s).hasMatch(); });
}

QString FirstMessage(int code)
{
    return QStringLiteral("НЕ МОГУ ПОДКЛЮЧИТЬ EXCEL\r\nWin-API : ") + TrimmedSystemErrorText(code) +
           QStringLiteral("\r\nПопробуйте запустить EXCEL вручную\r\nпосле чего повторите операцию ...");
}

QString SecondMessage(const QString& failure, int code)
{
    return QStringLiteral("ОШИБКА ЭКСПОРТА ДАННЫХ В EXCEL\r\nExcel : ") + failure +
           QStringLiteral("\r\nWin-API : ") + TrimmedSystemErrorText(code);
}

// The workbook was made but its file could not be written: the message
// names what failed and the system's reason, never "cannot connect".
void ExpectWriteFailure(const MessageRequest& m, const QString& folder, int code)
{
    EXPECT_EQ(m.Type, MessageKind::Warning);
    EXPECT_TRUE(m.Text.startsWith(QStringLiteral("НЕ МОГУ ЗАПИСАТЬ КНИГУ EXCEL\r\n"))) << m.Text.toStdString();
    EXPECT_TRUE(m.Text.contains(folder)) << m.Text.toStdString();
    if (code)  // the writer program reports its own words, without the system's
        EXPECT_TRUE(m.Text.contains(platform::SystemErrorText(code))) << m.Text.toStdString();
}

void ExpectWarning(const MessageRequest& m, const QString& text)
{
    EXPECT_EQ(m.Type, MessageKind::Warning);
    EXPECT_EQ(m.Buttons, MessageButtons::Ok);
    EXPECT_EQ(m.Caption, QStringLiteral("Warning"));
    EXPECT_EQ(m.Text, text);
}

// ---------------------------------------------------------------- automation client

TEST(AutomationClient, ClientFailuresAreNotSystemFailures)
{
    auto log = std::make_shared<CallLog>();
    log->Unknown = QStringLiteral("Quit");
    const Variant object(DispatchPtr(std::make_shared<RecObject>(log, QStringLiteral("T"))));
    const std::vector<Variant> args64(64, Variant(1));
    const std::vector<Variant> args65(65, Variant(1));

    object.Call(QStringLiteral("Any"), args64);  // the most a call may carry
    EXPECT_EQ(log->Calls.size(), 1u);

    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"unknown member", [&] { object.Call(QStringLiteral("Quit")); }},
        {"empty value", [&] { Variant().Get(QStringLiteral("Any")); }},
        {"integer value", [&] { Variant(5).Call(QStringLiteral("Any")); }},
        {"65 arguments", [&] { object.Call(QStringLiteral("Any"), args65); }},
        {"64 arguments and a value", [&] { object.Set(QStringLiteral("Any"), args64, 1); }},
    };
    for (const auto& [name, call] : cases) {
        SCOPED_TRACE(name);
        try {
            call();
            ADD_FAILURE() << "no failure";
        } catch (const AutomationSystemError&) {
            ADD_FAILURE() << "reported as a system failure";
        } catch (const AutomationError& e) {
            EXPECT_FALSE(e.Text().isEmpty());
        }
    }
    EXPECT_EQ(log->Calls.size(), 1u) << "a refused call never reaches the server";
}

TEST(AutomationClient, FailureStatusAndServerErrorAreSystemFailures)
{
    auto log = std::make_shared<CallLog>();
    const Variant object(DispatchPtr(std::make_shared<RecObject>(log, QStringLiteral("T"))));
    for (Status status : {Status::Failed, Status::BadIndex, Status::ServerFault}) {
        log->Restart();
        log->FailAt = 1;
        log->FailWith = status;
        try {
            object.Get(QStringLiteral("Any"), {1});
            ADD_FAILURE() << "no failure";
        } catch (const AutomationSystemError& e) {
            EXPECT_EQ(e.Code(), status);
            if (status == Status::ServerFault) {
                EXPECT_TRUE(e.Text().contains(QStringLiteral("simulated failure"))) << e.what();
            }
        }
    }
}

TEST(AutomationClient, CreationLooksTheIdentifierUpThenCreates)
{
    int created = 0;
    RegisterServer(QStringLiteral("Test.Server"), [&](DispatchPtr& object, ServerFault&) {
        ++created;
        object = std::make_shared<RecObject>(std::make_shared<CallLog>(), QStringLiteral("T"));
        return Status::Ok;
    });
    EXPECT_TRUE(CreateAutomationObject(QStringLiteral("test.SERVER")).IsObject());
    EXPECT_EQ(created, 1);

    RegisterServer(QStringLiteral("Test.Server"), [](DispatchPtr&, ServerFault& fault) {
        fault.SystemCode = EPERM;
        return Status::ServerNotStarted;
    });
    try {
        CreateAutomationObject(QStringLiteral("Test.Server"));
        ADD_FAILURE() << "no failure";
    } catch (const AutomationSystemError& e) {
        EXPECT_EQ(e.Code(), Status::ServerNotStarted);
        EXPECT_EQ(e.SystemCode(), EPERM) << "the server's own code";
    }

    UnregisterServer(QStringLiteral("Test.Server"));
    errno = 0;
    try {
        CreateAutomationObject(QStringLiteral("Test.Server"));
        ADD_FAILURE() << "no failure";
    } catch (const AutomationSystemError& e) {
        EXPECT_EQ(e.Code(), Status::ClassNotRegistered);
        EXPECT_EQ(e.SystemCode(), ENOENT);
    }
}

TEST(AutomationClient, IntegerByReferenceIsReadAtTheCall)
{
    auto log = std::make_shared<CallLog>();
    const Variant object(DispatchPtr(std::make_shared<RecObject>(log, QStringLiteral("T"))));
    int32_t row = 4;
    const Variant ref = Variant::ByRef(row);
    row = 15;
    object.Set(QStringLiteral("Cells"), {ref, 3}, QStringLiteral("x"));
    ASSERT_EQ(log->Calls.size(), 1u);
    EXPECT_EQ(log->Calls[0], QStringLiteral("T.Cells put &15, 3, 'x'"));
}

TEST(AutomationClient, ReleaseFinishesOnlyTheLastReferenceAndReportsItsFailure)
{
    auto log = std::make_shared<CallLog>();
    {
        Variant object(DispatchPtr(std::make_shared<RecObject>(log, QStringLiteral("T"))));
        Variant copy = object;
        object.Release();
        EXPECT_EQ(object.Type(), VarType::Empty);
        EXPECT_TRUE(log->Finished.empty()) << "the copy still holds the object";
        object.Release();  // an empty value: nothing happens
        copy.Release();
        EXPECT_EQ(log->Finished, std::vector<QString>{QStringLiteral("T")});
        EXPECT_EQ(log->Alive, 0);
    }
    {
        const Variant dropped(DispatchPtr(std::make_shared<RecObject>(log, QStringLiteral("D"))));
    }
    EXPECT_EQ(log->Finished.size(), 1u) << "an object merely dropped is not finished";

    log->FinishFailsWith = ENOSPC;
    Variant failing(DispatchPtr(std::make_shared<RecObject>(log, QStringLiteral("F"))));
    errno = EIO;
    try {
        failing.Release();
        ADD_FAILURE() << "no failure";
    } catch (const AutomationSystemError& e) {
        EXPECT_EQ(e.Code(), Status::ServerFault);
        EXPECT_EQ(e.SystemCode(), ENOSPC) << "the server's code wins over errno";
        EXPECT_TRUE(e.Text().contains(QStringLiteral("simulated failure on release"))) << e.what();
    }
    EXPECT_EQ(failing.Type(), VarType::Empty);
    EXPECT_EQ(log->Alive, 0) << "released even when finishing failed";
}

TEST(AutomationClient, SystemTextLosesTrailingBlanksBreaksAndStops)
{
    const std::pair<const char*, const char*> cases[] = {
        {"The operation completed successfully.\r\n", "The operation completed successfully"},
        {"Access is denied. \t.\n", "Access is denied"},
        {"v1.2 is not. a stop", "v1.2 is not. a stop"},
        {" .\r\n", ""},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(TrimmedSystemText(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    EXPECT_EQ(TrimmedSystemErrorText(EIO), QStringLiteral("Input/output error"));
}

// ---------------------------------------------------------------- export against a recording server

class ExcelExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProgramState();
        log = std::make_shared<CallLog>();
        Register();
    }
    void Register()
    {
        RegisterServer(kProgId, [log = log](DispatchPtr& object, ServerFault&) {
            if (log->CreateFails) {
                errno = EIO;
                return Status::ServerNotStarted;
            }
            object = std::make_shared<RecObject>(log, QStringLiteral("A"));
            return Status::Ok;
        });
    }
    void TearDown() override
    {
        UnregisterServer(kProgId);
        ResetProgramState();
    }

    // After a failure the program goes on: the next export runs through.
    void ExpectNextExportCompletes()
    {
        log->Restart();
        const size_t messages = dialogs.Messages.size();
        ExportToExcel();
        EXPECT_EQ(log->Calls.size(), ExpectedCalls(SelYear, WithSemInfo == 1).size());
        EXPECT_EQ(dialogs.Messages.size(), messages);
        EXPECT_EQ(log->Alive, 0);
    }

    std::shared_ptr<CallLog> log;
    ScriptedDialogs dialogs;
};

struct SequenceCase {
    const char* Name;
    int32_t WithSem;
    bool Semesters;    // the year has semester days
    int32_t Title;     // SelYear at the export; 0: the year built
};

void PrintTo(const SequenceCase& c, std::ostream* os)
{
    *os << c.Name;
}

class ExcelSequence : public ExcelExport, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(ExcelSequence, WholeExportInOrder)
{
    const SequenceCase& p = GetParam();
    BuildYear(2024, p.Semesters);
    if (p.Title)
        SelYear = p.Title;  // a year the builder refused: the model stays 2024
    WithSemInfo = p.WithSem;

    ExportToExcel();

    const auto& calls = log->Calls;
    ExpectSameCalls(calls, ExpectedCalls(p.Title ? p.Title : 2024, p.WithSem == 1));
    // The counts the layout implies, read off the calls themselves.
    EXPECT_EQ(Count(calls, QStringLiteral("^Sheet2\\.Cells put &(4|15|26|37), (3|11|19), '\\d\\d \\(")), 12);
    EXPECT_EQ(Count(calls, QStringLiteral("^Range\\d+\\.HorizontalAlignment put 2$")), 12);
    EXPECT_EQ(Count(calls, QStringLiteral("^Sheet2\\.Cells put ([5-9]|1[0-3]|1[6-9]|2[0-4]|2[7-9]|3[0-5]|3[89]|4[0-6]), ")),
              756);
    EXPECT_EQ(Count(calls, QStringLiteral("^Cols1\\.Columns get \\d+$")), 252);
    EXPECT_EQ(Count(calls, QStringLiteral("^Col\\d+\\.(ColumnWidth|HorizontalAlignment|VerticalAlignment) put")), 252);
    EXPECT_EQ(Count(calls, QStringLiteral("^Sheet2\\.Cells put &4[89], &2, ")), p.WithSem == 1 ? 24 : 0);
    // Semester labels appear only where the year has semester days and the
    // semester rows are asked for.
    EXPECT_EQ(Count(calls, QStringLiteral(", '\\*'$")) > 0, p.WithSem == 1 && p.Semesters);

    EXPECT_TRUE(dialogs.Messages.empty());
    EXPECT_EQ(log->Alive, 0) << "every object is released when the export ends";
    EXPECT_EQ(log->Finished, std::vector<QString>{QStringLiteral("A")})
        << "the application is let go of last, through Release";
    TMonthPage december;
    FillMonthPage(12, december);
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 7; ++c)
            EXPECT_EQ(MonthPage(r, c).Str(), december(r, c).Str());
}

INSTANTIATE_TEST_SUITE_P(Cases, ExcelSequence,
                         ::testing::Values(SequenceCase{"DaysOnly", 0, true, 0},
                                           SequenceCase{"WithSemesters", 1, true, 0},
                                           SequenceCase{"SemesterRowsButNoSemesterDay", 1, false, 0},
                                           SequenceCase{"TitleFromRefusedYear", 1, true, 1500}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ExcelExport, CreationFailureShowsFirstMessageOnly)
{
    BuildYear(2024, true);
    WithSemInfo = 1;
    const int expectedCodes[] = {EIO, ENOENT};  // the server fails; no server at all
    for (int code : expectedCodes) {
        SCOPED_TRACE(code);
        dialogs.Messages.clear();
        log->Restart();
        log->CreateFails = code == EIO;
        if (code == ENOENT)
            UnregisterServer(kProgId);
        errno = 0;

        ExportToExcel();

        EXPECT_TRUE(log->Calls.empty());
        ASSERT_EQ(dialogs.Messages.size(), 1u);
        ExpectWarning(dialogs.Messages[0], FirstMessage(code));
    }
    Register();
    ExpectNextExportCompletes();
}

TEST_F(ExcelExport, FailingCallStopsTheExportWithFirstMessage)
{
    BuildYear(2024, true);
    WithSemInfo = 1;
    const int total = static_cast<int>(ExpectedCalls(2024, true).size());
    const std::pair<int, Status> steps[] = {
        {1, Status::Failed},            // Visible
        {3, Status::ServerFault},       // Add
        {7, Status::BadIndex},          // first call of FillSheet
        {12, Status::Failed},           // the title
        {13, Status::MemberNotFound},   // the first column read
        {520, Status::ServerFault},     // January's one-cell range
        {530, Status::Failed},          // a page cell of January
        {total, Status::Failed},        // the last legend cell
    };
    for (const auto& [step, status] : steps) {
        SCOPED_TRACE(step);
        dialogs.Messages.clear();
        log->Restart();
        log->FailAt = step;
        log->FailWith = status;

        ExportToExcel();

        EXPECT_EQ(static_cast<int>(log->Calls.size()), step) << "nothing after the failing call";
        EXPECT_EQ(log->Alive, 0);
        EXPECT_TRUE(log->Finished.empty()) << "after a failure the application is dropped, not finished";
        ASSERT_EQ(dialogs.Messages.size(), 1u);
        ExpectWarning(dialogs.Messages[0], FirstMessage(EIO));
        ExpectNextExportCompletes();
    }
}

TEST_F(ExcelExport, ReleaseFailureSaysTheWorkbookWasNotWritten)
{
    BuildYear(2024, true);
    WithSemInfo = 1;
    log->FinishFailsWith = ENOSPC;
    errno = 0;

    ExportToExcel();

    EXPECT_EQ(log->Calls.size(), ExpectedCalls(2024, true).size());
    EXPECT_EQ(log->Finished, std::vector<QString>{QStringLiteral("A")});
    EXPECT_EQ(log->Alive, 0);
    ASSERT_EQ(dialogs.Messages.size(), 1u);
    ExpectWarning(dialogs.Messages[0], QStringLiteral("НЕ МОГУ ЗАПИСАТЬ КНИГУ EXCEL\r\nsimulated failure on release"));
    ExpectNextExportCompletes();
}

TEST_F(ExcelExport, UnknownMemberShowsSecondMessage)
{
    BuildYear(2024, true);
    WithSemInfo = 1;
    const std::pair<const char*, int> cases[] = {
        {"Visible", 0},  // member, calls made before it
        {"Add", 2},
        {"Range", 11 + 1 + 252 * 2 + 3},
    };
    for (const auto& [member, before] : cases) {
        SCOPED_TRACE(member);
        dialogs.Messages.clear();
        log->Restart();
        log->Unknown = QString::fromLatin1(member);

        ExportToExcel();

        EXPECT_EQ(static_cast<int>(log->Calls.size()), before);
        ASSERT_EQ(dialogs.Messages.size(), 1u);
        ExpectWarning(dialogs.Messages[0],
                      SecondMessage(QStringLiteral("Member \"%1\" is not supported by the automation object")
                                        .arg(QLatin1String(member)),
                                    EDOM));
        ExpectNextExportCompletes();
    }
}

TEST_F(ExcelExport, ButtonTakesTheContentChoice)
{
    TempProgramDir dir;
    TForm1 form;
    const std::pair<QRadioButton*, int32_t> choices[] = {{Child<QRadioButton>(form, "RdButPrint1"), 0}, {Child<QRadioButton>(form, "RdButPrint2"), 1}};
    for (const auto& [button, withSem] : choices) {
        log->Restart();
        dialogs.Messages.clear();
        button->setChecked(true);
        WithSemInfo = 7;

        Child<QToolButton>(form, "SpButExcel")->click();

        EXPECT_EQ(WithSemInfo, withSem);
        EXPECT_EQ(Count(log->Calls, QStringLiteral("^Sheet2\\.Cells put &4[89], &2, ")), withSem ? 24 : 0);
        EXPECT_EQ(log->Calls.size(), ExpectedCalls(SelYear, withSem == 1).size());
        EXPECT_TRUE(dialogs.Messages.empty());
    }
}

// ---------------------------------------------------------------- the program's own server

// Runs openpyxl on a workbook and returns what it read: sheet names, the
// value of every cell holding one, column widths and cell alignments.
QJsonObject ReadWorkbook(const QString& path)
{
    static const char* const kScript = R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
cells, halign, valign = {}, {}, {}
for row in ws.iter_rows():
    for c in row:
        if c.value is not None:
            cells[c.coordinate] = c.value
            halign[c.coordinate] = c.alignment.horizontal
            valign[c.coordinate] = c.alignment.vertical
widths = {k: d.width for k, d in ws.column_dimensions.items() if d.customWidth}
print(json.dumps({"sheets": wb.sheetnames, "cells": cells, "halign": halign,
                  "valign": valign, "widths": widths}))
)";
    const QString python =
        QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QString::fromUtf8(kScript), path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "openpyxl failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// A documents folder and a temporary folder of the test's own.  The
// documents folder is named in user-dirs.dirs under XDG_CONFIG_HOME, where
// the desktop names it, and TMPDIR points to the temporary folder, so that
// a test sees every file an export leaves.  Child processes inherit both.
class TempHome {
public:
    TempHome() : savedConfig_(qgetenv("XDG_CONFIG_HOME")), savedTmp_(qgetenv("TMPDIR"))
    {
        QDir(root_.path()).mkpath(QStringLiteral("config"));
        QDir(root_.path()).mkpath(QStringLiteral("tmp"));
        QFile dirs(root_.filePath(QStringLiteral("config/user-dirs.dirs")));
        EXPECT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(Documents()) + "\"\n");
        dirs.close();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root_.filePath(QStringLiteral("config"))));
        qputenv("TMPDIR", QFile::encodeName(Temp()));
    }
    ~TempHome()
    {
        Restore("XDG_CONFIG_HOME", savedConfig_);
        Restore("TMPDIR", savedTmp_);
        // A test may have taken permissions away; give them back for removal.
        QFile::setPermissions(Documents(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Named in Cyrillic: the path travels through the writer's argument
    // list, the file system and the desktop as it is.
    QString Documents() const { return root_.filePath(QStringLiteral("Документы")); }
    QString Temp() const { return root_.filePath(QStringLiteral("tmp")); }
    QString Root() const { return root_.path(); }

    // Names in a folder, sorted; empty when it is no folder.
    static QStringList Names(const QString& folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }
    // What exports left in the temporary folder (other parts of the program
    // and of the test keep folders of their own there).
    QStringList ExportLeftovers() const
    {
        return QDir(Temp()).entryList({QStringLiteral("godnik-*")},
                                      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

private:
    static void Restore(const char* name, const QByteArray& value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    QTemporaryDir root_;
    QByteArray savedConfig_, savedTmp_;
};

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(data);
}

// The program's own server with a desktop of the test: an application is
// found unless `application` is emptied, and opening records the file and
// its bytes at that moment.
class OwnServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProgramState();
        spreadsheet::RegisterSpreadsheetServer(ExcelFileTitle);
        spreadsheet::SetDesktop({[this] { return application; },
                                 [this](const QString& file) -> std::optional<spreadsheet::Failure> {
                                     opened.push_back(file);
                                     openedBytes.push_back(ReadAll(file));
                                     if (openSucceeds)
                                         return std::nullopt;
                                     return spreadsheet::Failure{EACCES, QStringLiteral("test: not started")};
                                 }});
    }
    void TearDown() override
    {
        spreadsheet::SetDesktop({});
        spreadsheet::SetXlsxWriterPath(QString());
        UnregisterServer(kProgId);
        ResetProgramState();
    }

    TempHome home;
    QString application = QStringLiteral("test-spreadsheet.desktop");
    bool openSucceeds = true;
    std::vector<QString> opened;
    std::vector<QByteArray> openedBytes;
    ScriptedDialogs dialogs;
};

TEST_F(OwnServer, WorkbookReadsBackWithTheLayout)
{
    BuildYear(2024, true);
    WithSemInfo = 1;

    ExportToExcel();

    EXPECT_TRUE(dialogs.Messages.empty());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], home.Documents() + QStringLiteral("/Календарь 2024.xlsx"));
    EXPECT_EQ(openedBytes[0], ReadAll(opened[0])) << "the file is complete when it is opened";
    EXPECT_EQ(TempHome::Names(home.Temp()), QStringList()) << "no temporary folder is left";
    const QJsonObject book = ReadWorkbook(opened[0]);
    const QJsonObject cells = book[QStringLiteral("cells")].toObject();
    const auto cell = [&](const char* at) { return cells[QLatin1String(at)].toVariant(); };

    EXPECT_EQ(book[QStringLiteral("sheets")].toArray(), QJsonArray({QStringLiteral("Календарь")}));
    EXPECT_EQ(cell("B2").toString(), QStringLiteral("2024 ГОД"));
    const char* const nameCells[12] = {"C4", "K4", "S4", "C15", "K15", "S15", "C26", "K26", "S26", "C37", "K37", "S37"};
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(cell(nameCells[m - 1]).toString(), QString::fromUtf8(MonthDescs[m].Name)) << m;
    EXPECT_EQ(cell("B48").toString(), QStringLiteral("*  - Номер учебной недели"));
    EXPECT_EQ(cell("B49").toString(), QStringLiteral("** - Номер недели в семестре"));

    // September 2024 (block at row 26, column 18), placed by the calendar:
    // weekday row Monday = 1 .. Sunday = 7, and a new week column after
    // every Sunday, starting at page column 2.
    int weekCol = 2;
    for (int d = 1; d <= 30; ++d) {
        const QDate date(2024, 9, d);
        const int row = 26 + date.dayOfWeek();
        const int col = 18 + weekCol;
        const QString at = QChar(QLatin1Char('A' + col - 1)) + QString::number(row);
        EXPECT_EQ(cells[at].toInt(), d) << at.toStdString();
        if (date.dayOfWeek() == 7)
            ++weekCol;
    }
    EXPECT_EQ(cell("C27").toString(), QStringLiteral("Пн"));
    EXPECT_EQ(cell("T27").toString(), QStringLiteral(" ")) << "blank page cells hold a space";

    // ColumnWidth 4 is four characters; the file stores it with the cell
    // padding: (4 * 7 + 5) / 7 characters, in 1/256 steps.
    const QJsonObject widths = book[QStringLiteral("widths")].toObject();
    for (const char* col : {"C", "I", "K", "Q", "S", "Y"})
        EXPECT_DOUBLE_EQ(widths[QLatin1String(col)].toDouble(), 1206.0 / 256.0) << col;
    for (const char* col : {"A", "B", "J", "R", "Z"})
        EXPECT_FALSE(widths.contains(QLatin1String(col))) << col;
    const QJsonObject halign = book[QStringLiteral("halign")].toObject();
    const QJsonObject valign = book[QStringLiteral("valign")].toObject();
    EXPECT_EQ(halign[QStringLiteral("C4")].toString(), QStringLiteral("left"));
    EXPECT_EQ(halign[QStringLiteral("T33")].toString(), QStringLiteral("right"));
    EXPECT_EQ(valign[QStringLiteral("T33")].toString(), QStringLiteral("center"));
}

TEST_F(OwnServer, NewNameEachTimeAndNothingThereIsTouched)
{
    BuildYear(2024, false);
    // The first four names are taken: a read-only workbook of the user, a
    // pipe (opening it would block), a folder and a link to nowhere.
    const QString docs = home.Documents();
    ASSERT_TRUE(QDir().mkpath(docs));
    const QString taken = docs + QStringLiteral("/Календарь 2024.xlsx");
    WriteAll(taken, "the user's own workbook");
    QFile::setPermissions(taken, QFile::ReadOwner);
    ASSERT_EQ(::mkfifo(QFile::encodeName(docs + QStringLiteral("/Календарь 2024 (2).xlsx")).constData(), 0644), 0);
    ASSERT_TRUE(QDir(docs).mkdir(QStringLiteral("Календарь 2024 (3).xlsx")));
    ASSERT_TRUE(QFile::link(docs + QStringLiteral("/nowhere"), docs + QStringLiteral("/Календарь 2024 (4).xlsx")));

    const std::optional<TWorkbookWritten> first = ExportToExcel();
    const std::optional<TWorkbookWritten> second = ExportToExcel();

    EXPECT_TRUE(dialogs.Messages.empty());
    EXPECT_EQ(opened, (std::vector<QString>{docs + QStringLiteral("/Календарь 2024 (5).xlsx"),
                                            docs + QStringLiteral("/Календарь 2024 (6).xlsx")}));
    // the export learns each file's name from the application
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->File, opened[0]);
    EXPECT_EQ(second->File, opened[1]);
    EXPECT_EQ(ReadAll(taken), QByteArray("the user's own workbook"));
    EXPECT_EQ(QFileInfo(taken).permissions() & QFile::WriteOwner, 0);
    EXPECT_FALSE(QFileInfo(docs + QStringLiteral("/Календарь 2024 (2).xlsx")).isFile()) << "the pipe stays a pipe";
    EXPECT_TRUE(QFileInfo(docs + QStringLiteral("/Календарь 2024 (3).xlsx")).isDir());
    EXPECT_TRUE(QFileInfo(docs + QStringLiteral("/Календарь 2024 (4).xlsx")).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(docs + QStringLiteral("/nowhere")));
    EXPECT_EQ(home.ExportLeftovers(), QStringList());
}

TEST_F(OwnServer, DocumentsFolderIsMadeWhenMissing)
{
    BuildYear(2031, false);
    ASSERT_FALSE(QFileInfo::exists(home.Documents()));

    ExportToExcel();

    EXPECT_TRUE(dialogs.Messages.empty());
    EXPECT_EQ(opened, std::vector<QString>{home.Documents() + QStringLiteral("/Календарь 2031.xlsx")});
}

// A writer program of the test: reads its input, says what the library
// would say, then reports `code` as the writer does.
QString FailingWriter(const QString& folder, int code)
{
    const QString path = folder + QStringLiteral("/failing-writer");
    WriteAll(path, QStringLiteral("#!/bin/sh\ncat >/dev/null\necho '[ERROR] a line of the library' >&2\n"
                                  "printf '%1\\tsimulated\\n' >&2\nexit 1\n")
                       .arg(code)
                       .toUtf8());
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

TEST_F(OwnServer, DesktopAndWriterFailuresShowFirstMessage)
{
    BuildYear(2024, false);
    struct Case {
        const char* Name;
        QString Application;
        bool OpenSucceeds;
        bool TempIsFile;  // the temporary folder is a file
        QString Writer;   // the writer program in place of the real one
        int Code;
        size_t Opened;
        QString Names;    // for a file not written: what the message names; empty: no application reached
    };
    const QString notAFolder = home.Root() + QStringLiteral("/not-a-folder");
    WriteAll(notAFolder, "x");
    const QString app = QStringLiteral("x.desktop");
    const Case cases[] = {
        {"application does not start", app, false, false, QString(), EACCES, 1, QString()},
        {"temporary folder unusable", app, true, true, QString(), ENOTDIR, 0, notAFolder},
        {"writer missing", app, true, false, home.Root() + QStringLiteral("/none/godnik-xlsx"), 0, 0,
         QStringLiteral("godnik-xlsx")},
        {"writer fails", app, true, false, FailingWriter(home.Root(), ENOSPC), 0, 0, QStringLiteral("simulated")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        dialogs.Messages.clear();
        const size_t openedBefore = opened.size();
        application = c.Application;
        openSucceeds = c.OpenSucceeds;
        spreadsheet::SetXlsxWriterPath(c.Writer);
        if (c.TempIsFile)
            qputenv("TMPDIR", QFile::encodeName(notAFolder));

        ExportToExcel();

        qputenv("TMPDIR", QFile::encodeName(home.Temp()));
        EXPECT_EQ(opened.size() - openedBefore, c.Opened);
        ASSERT_EQ(dialogs.Messages.size(), 1u);
        if (c.Names.isEmpty())
            ExpectWarning(dialogs.Messages[0], FirstMessage(c.Code));
        else
            ExpectWriteFailure(dialogs.Messages[0], c.Names, c.Code);
        EXPECT_EQ(TempHome::Names(home.Documents()), QStringList()) << "a failed export leaves no workbook";
        EXPECT_EQ(home.ExportLeftovers(), QStringList());
    }
}

// With no application set to open .xlsx files, the workbook the user asked
// for is written into the documents folder all the same, and named.
TEST_F(OwnServer, NoSpreadsheetApplicationStillWritesTheWorkbook)
{
    BuildYear(2024, false);
    application.clear();
    const std::optional<TWorkbookWritten> written = ExportToExcel();
    ASSERT_TRUE(written.has_value());
    EXPECT_TRUE(written->NoApplication);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(dialogs.Messages.empty());  // the window names the file (OutputsTab)
    EXPECT_EQ(QFileInfo(written->File).absolutePath(), home.Documents());
    EXPECT_GT(QFileInfo(written->File).size(), 0);
    EXPECT_EQ(TempHome::Names(home.Documents()), QStringList{QFileInfo(written->File).fileName()});
    EXPECT_EQ(home.ExportLeftovers(), QStringList());

    // an application that is found opens the next one, as before
    application = QStringLiteral("x.desktop");
    const std::optional<TWorkbookWritten> again = ExportToExcel();
    ASSERT_TRUE(again.has_value());
    EXPECT_FALSE(again->NoApplication);
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(OwnServer, FailedExportShowsAndLeavesNothing)
{
    // A failure on the way drops the application: the half-filled workbook
    // is neither saved nor opened.
    {
        const Variant app = CreateAutomationObject(kProgId);
        app.Set(QStringLiteral("Visible"), {}, true);
        app.Call(QStringLiteral("Workbooks")).Call(QStringLiteral("Add"), {-4167});
        app.Get(QStringLiteral("Workbooks"), {1})
            .Get(QStringLiteral("WorkSheets"), {1})
            .Set(QStringLiteral("Cells"), {1, 1}, "half");
        EXPECT_THROW(app.Get(QStringLiteral("Workbooks"), {2}), AutomationSystemError);
    }
    {
        // Released on purpose, but never made visible: nothing to show.
        Variant app = CreateAutomationObject(kProgId);
        app.Call(QStringLiteral("Workbooks")).Call(QStringLiteral("Add"), {-4167});
        app.Release();
    }
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(QFileInfo::exists(home.Documents()));
    EXPECT_EQ(home.ExportLeftovers(), QStringList());
}

// Creates the server's application with a workbook and hands its first
// sheet to `use`.  The application stays invisible, so nothing is written.
void WithOwnSheet(const std::function<void(const Variant& app, const Variant& sheet)>& use)
{
    const Variant app = CreateAutomationObject(kProgId);
    app.Call(QStringLiteral("Workbooks")).Call(QStringLiteral("Add"), {-4167});
    use(app, app.Get(QStringLiteral("Workbooks"), {1}).Get(QStringLiteral("WorkSheets"), {1}));
}

TEST_F(OwnServer, AnswersOnlyWhatTheExportUses)
{
    using Use = std::function<void(const Variant&, const Variant&)>;
    const std::vector<std::tuple<const char*, bool, Use>> cases = {
        // name, a system-level failure (else one of the client), the call
        {"unknown application member", false, [](auto& app, auto&) { app.Call(QStringLiteral("Quit")); }},
        {"unknown sheet member", false, [](auto&, auto& s) { s.Get(QStringLiteral("UsedRange")); }},
        {"Visible as text", true, [](auto& app, auto&) { app.Set(QStringLiteral("Visible"), {}, "yes"); }},
        {"second workbook", true, [](auto& app, auto&) { app.Get(QStringLiteral("Workbooks"), {2}); }},
        {"chart template", true,
         [](auto& app, auto&) { app.Call(QStringLiteral("Workbooks")).Call(QStringLiteral("Add"), {-4109}); }},
        {"Add read as property", true,
         [](auto& app, auto&) { app.Call(QStringLiteral("Workbooks")).Get(QStringLiteral("Add")); }},
        {"second sheet", true,
         [](auto& app, auto&) { app.Get(QStringLiteral("Workbooks"), {1}).Get(QStringLiteral("WorkSheets"), {2}); }},
        {"sheet name with slash", true, [](auto&, auto& s) { s.Set(QStringLiteral("Name"), {}, "a/b"); }},
        {"sheet name of 32 characters", true,
         [](auto&, auto& s) { s.Set(QStringLiteral("Name"), {}, QString(32, QLatin1Char('x'))); }},
        {"row 0", true, [](auto&, auto& s) { s.Get(QStringLiteral("Cells"), {0, 1}); }},
        {"column 16385", true, [](auto&, auto& s) { s.Set(QStringLiteral("Cells"), {1, 16385}, "x"); }},
        {"cell written with one index", true, [](auto&, auto& s) { s.Set(QStringLiteral("Cells"), {1}, "x"); }},
        {"range by address", true, [](auto&, auto& s) { s.Get(QStringLiteral("Range"), {"A1", "B2"}); }},
        {"alignment 99", true,
         [](auto&, auto& s) {
             s.Get(QStringLiteral("Columns"), {3}).Set(QStringLiteral("HorizontalAlignment"), {}, 99);
         }},
        {"width 256", true,
         [](auto&, auto& s) { s.Get(QStringLiteral("Columns"), {3}).Set(QStringLiteral("ColumnWidth"), {}, 256); }},
        {"width read", true,
         [](auto&, auto& s) { s.Get(QStringLiteral("Columns"), {3}).Get(QStringLiteral("ColumnWidth")); }},
    };
    for (const auto& [name, system, use] : cases) {
        SCOPED_TRACE(name);
        try {
            WithOwnSheet(use);
            ADD_FAILURE() << "no failure";
        } catch (const AutomationSystemError&) {
            EXPECT_TRUE(system);
        } catch (const AutomationError&) {
            EXPECT_FALSE(system);
        }
    }
    EXPECT_TRUE(opened.empty());
}

// ---------------------------------------------------------------- faults of the workbook file

// Each row spoils the place the workbook goes, runs the export through the
// button of the real window, and checks: what was there is byte for byte
// the same, the first message with the system's reason is shown, no
// workbook and no temporary folder is left, and the program goes on: once
// the fault is gone the next export succeeds.
struct FaultRow {
    const char* Name;
    int Code;
    std::function<void(const TempHome&)> Spoil;
    std::function<void(const TempHome&)> Mend;
};

// Paths and bytes of every file under `folder`, to compare before and after.
std::map<QString, QByteArray> Snapshot(const QString& folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[path] = ReadAll(path);
    }
    return files;
}

void PrintTo(const FaultRow& row, std::ostream* os)
{
    *os << row.Name;
}

class WorkbookFaults : public OwnServer, public ::testing::WithParamInterface<FaultRow> {};

TEST_P(WorkbookFaults, OldFilesStayMessageShownProgramGoesOn)
{
    const FaultRow& row = GetParam();
    TempProgramDir programDir;
    TForm1 form;
    ASSERT_TRUE(QDir().mkpath(home.Documents()));
    WriteAll(home.Documents() + QStringLiteral("/Календарь %1.xlsx").arg(SelYear), "an earlier export");
    row.Spoil(home);
    const auto before = Snapshot(home.Root());

    Child<QToolButton>(form, "SpButExcel")->click();

    EXPECT_EQ(Snapshot(home.Root()), before);
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(dialogs.Messages.size(), 1u);
    ExpectWriteFailure(dialogs.Messages[0], home.Root(), row.Code);
    EXPECT_EQ(home.ExportLeftovers(), QStringList());

    row.Mend(home);
    dialogs.Messages.clear();
    Child<QToolButton>(form, "SpButExcel")->click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(QFileInfo(opened[0]).isFile());
    // only the confirmation of the new file
    ASSERT_EQ(dialogs.Messages.size(), 1u);
    EXPECT_TRUE(dialogs.Messages[0].Text.endsWith(QStringLiteral(": ") + opened[0]));
}

// The number of Monday-to-Sunday weeks that hold a day of `year`, counted
// from the calendar: one per Sunday, and one more when 31 December is no
// Sunday.
int WeeksHoldingDaysOf(int year)
{
    int weeks = 0;
    for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1))
        if (d.dayOfWeek() == 7)
            ++weeks;
    return QDate(year, 12, 31).dayOfWeek() == 7 ? weeks : weeks + 1;
}

// After the export the tab names the file the workbook went to and the
// weeks its blocks show, in an information box, as the calendar file export does.
TEST_F(OwnServer, ButtonConfirmsTheFileAndTheWeeks)
{
    TempProgramDir programDir;
    TForm1 form;
    struct Case {
        int32_t year;
        int weeks;  // 2012: leap, 1 January a Sunday (a week of its own), 31 December a Monday
    };
    for (const Case& c : {Case{2012, 54}, Case{2024, 53}, Case{2027, 53}}) {
        SCOPED_TRACE(c.year);
        ASSERT_EQ(WeeksHoldingDaysOf(c.year), c.weeks);
        BuildYear(c.year, true);
        dialogs.Messages.clear();
        opened.clear();

        Child<QToolButton>(form, "SpButExcel")->click();

        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], home.Documents() + QStringLiteral("/Календарь %1.xlsx").arg(c.year));
        EXPECT_TRUE(QFileInfo(opened[0]).isFile());
        ASSERT_EQ(dialogs.Messages.size(), 1u);
        EXPECT_EQ(dialogs.Messages[0].Type, MessageKind::Information);
        EXPECT_EQ(dialogs.Messages[0].Text, QStringLiteral("Записаны %1 недели: ").arg(c.weeks) + opened[0]);
    }
    // A workbook the desktop could not open is removed: its failure alone is shown.
    openSucceeds = false;
    dialogs.Messages.clear();
    opened.clear();
    Child<QToolButton>(form, "SpButExcel")->click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(opened[0]));
    ASSERT_EQ(dialogs.Messages.size(), 1u);
    EXPECT_EQ(dialogs.Messages[0].Type, MessageKind::Warning);
}

void SetWritable(const QString& folder, bool writable)
{
    QFile::Permissions p = QFile::ReadOwner | QFile::ExeOwner;
    if (writable)
        p |= QFile::WriteOwner;
    ASSERT_TRUE(QFile::setPermissions(folder, p));
}

// A user-dirs.dirs that names `folder` as the documents folder.
void NameDocuments(const TempHome& home, const QString& folder)
{
    WriteAll(home.Root() + QStringLiteral("/config/user-dirs.dirs"),
             "XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(folder) + "\"\n");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WorkbookFaults,
    ::testing::Values(
        FaultRow{"ReadOnlyDocumentsFolder", EACCES,
                 [](const TempHome& h) { SetWritable(h.Documents(), false); },
                 [](const TempHome& h) { SetWritable(h.Documents(), true); }},
        FaultRow{"FileWhereTheDocumentsFolderShouldBe", ENOTDIR,
                 [](const TempHome& h) {
                     NameDocuments(h, h.Root() + QStringLiteral("/Документы.txt"));
                     WriteAll(h.Root() + QStringLiteral("/Документы.txt"), "a file of the user");
                 },
                 [](const TempHome& h) { NameDocuments(h, h.Documents()); }},
        FaultRow{"FileWhereAParentFolderShouldBe", ENOTDIR,
                 [](const TempHome& h) {
                     NameDocuments(h, h.Root() + QStringLiteral("/notes.txt/Документы"));
                     WriteAll(h.Root() + QStringLiteral("/notes.txt"), "a file of the user");
                 },
                 [](const TempHome& h) { NameDocuments(h, h.Documents()); }}),
    [](const auto& info) { return std::string(info.param.Name); });

// A full disk, without root: the row runs this test in a child process
// with a small RLIMIT_FSIZE and SIGXFSZ ignored, so that every write beyond
// the limit fails with EFBIG as it would with ENOSPC on a full disk.  The
// writer program, started by the child, inherits the limit.
constexpr rlim_t kFullDiskBytes = 4096;
const char* const kFullDiskChild = "GODNIK_FULL_DISK_CHILD";

TEST_F(OwnServer, FullDiskChild)
{
    if (qEnvironmentVariableIsEmpty(kFullDiskChild))
        GTEST_SKIP() << "the child of the full-disk row";
    TempProgramDir programDir;
    TForm1 form;
    Child<QRadioButton>(form, "RdButPrint2")->setChecked(true);

    Child<QToolButton>(form, "SpButExcel")->click();

    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(dialogs.Messages.size(), 1u);
    // The writer, in the temporary folder, fails: the message names its file there.
    ExpectWriteFailure(dialogs.Messages[0], QDir::tempPath(), 0);
}

TEST(WorkbookFullDisk, OldFilesStayMessageShownProgramAlive)
{
    TempHome home;
    ASSERT_TRUE(QDir().mkpath(home.Documents()));
    WriteAll(home.Documents() + QStringLiteral("/Календарь 2024.xlsx"), QByteArray(8000, 'x'));
    const auto before = Snapshot(home.Root());

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kFullDiskChild), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setChildProcessModifier([] {
        struct rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = kFullDiskBytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_IGN);
    });
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=OwnServer.FullDiskChild")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QByteArray output = child.readAllStandardOutput() + child.readAllStandardError();

    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    EXPECT_EQ(Snapshot(home.Root()), before);
    EXPECT_EQ(home.ExportLeftovers(), QStringList());
}

// A full disk under the documents folder: as root, a small tmpfs filled up.
// The writer succeeds in the temporary folder, and the final write fails.
TEST_F(OwnServer, FullDocumentsDiskAsRoot)
{
    const QString disk = home.Root() + QStringLiteral("/disk");
    ASSERT_TRUE(QDir().mkpath(disk));
    if (::geteuid() != 0 || ::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "needs root and a tmpfs; the full-disk row without root is WorkbookFullDisk";
    const std::unique_ptr<const char, std::function<void(const char*)>> unmount(
        "disk", [&](const char*) { ::umount2(QFile::encodeName(disk).constData(), MNT_DETACH); });
    NameDocuments(home, disk + QStringLiteral("/Документы"));
    ASSERT_TRUE(QDir().mkpath(disk + QStringLiteral("/Документы")));
    WriteAll(disk + QStringLiteral("/Документы/Календарь 2024.xlsx"), QByteArray(8000, 'x'));
    {
        // Fill the disk to the last byte.
        QFile filler(disk + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(512, 'f');
        while (filler.write(block) == block.size()) {
        }
    }
    // The row needs a replace that notices the full disk: one that says it
    // wrote a file it could not fill makes the row meaningless.
    const QString probe = disk + QStringLiteral("/probe");
    if (platform::WriteWholeFile(probe, QByteArray(8000, 'p'))) {
        QFile::remove(probe);
        GTEST_SKIP() << "WriteWholeFile reports success on a full disk";
    }
    const auto before = Snapshot(home.Root());
    BuildYear(2024, true);
    WithSemInfo = 1;

    ExportToExcel();

    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(dialogs.Messages.size(), 1u);
    ExpectWriteFailure(dialogs.Messages[0], disk + QStringLiteral("/Документы"), ENOSPC);
    EXPECT_EQ(Snapshot(home.Root()), before);
    EXPECT_EQ(home.ExportLeftovers(), QStringList());
}

// ---------------------------------------------------------------- the writer program

TEST(XlsxBookText, ReadsBackWhatItWrote)
{
    xlsx::Book book;
    xlsx::Sheet sheet;
    sheet.Name = QStringLiteral("Календарь");
    sheet.Columns = {{3, 4, xlsx::HAlign::Right, xlsx::VAlign::Center}, {16384, -1, xlsx::HAlign::None, xlsx::VAlign::Top}};
    xlsx::Cell text;
    text.Row = 1048576, text.Col = 2, text.What = xlsx::Cell::Kind::Text, text.Text = QStringLiteral(" \"ГОД\"\t\n");
    text.H = xlsx::HAlign::Distributed;
    xlsx::Cell number;
    number.Row = 5, number.Col = 3, number.What = xlsx::Cell::Kind::Number, number.Number = -123456789012345.0;
    xlsx::Cell boolean;
    boolean.What = xlsx::Cell::Kind::Boolean, boolean.Bool = true, boolean.V = xlsx::VAlign::Distributed;
    xlsx::Cell blank;
    blank.Row = 7, blank.H = xlsx::HAlign::CenterAcross;
    sheet.Cells = {text, number, boolean, blank};
    book.Sheets = {sheet, xlsx::Sheet{QStringLiteral("Лист2"), {}, {}}};

    xlsx::Book back;
    QString error;
    ASSERT_TRUE(xlsx::Decode(xlsx::Encode(book), back, &error)) << error.toStdString();
    EXPECT_TRUE(back == book);
}

TEST(XlsxBookText, RefusesWhatIsNoWorkbook)
{
    const char* const cases[] = {
        "",
        "not json",
        "[]",
        R"({"sheets":{}})",
        R"({"sheets":[{"columns":[],"cells":[]}]})",
        R"({"sheets":[{"name":"a","columns":[],"cells":[{"row":0,"col":1}]}]})",
        R"({"sheets":[{"name":"a","columns":[],"cells":[{"row":1,"col":16385}]}]})",
        R"({"sheets":[{"name":"a","columns":[],"cells":[{"row":1.5,"col":1}]}]})",
        R"({"sheets":[{"name":"a","columns":[],"cells":[{"row":"1","col":1}]}]})",
        R"({"sheets":[{"name":"a","columns":[],"cells":[{"row":1,"col":1,"h":"middle"}]}]})",
        R"({"sheets":[{"name":"a","columns":[{"col":0}],"cells":[]}]})",
        R"({"sheets":[{"name":"a","columns":[{"col":1,"width":"wide"}],"cells":[]}]})",
    };
    for (const char* text : cases) {
        xlsx::Book book;
        QString error;
        EXPECT_FALSE(xlsx::Decode(QByteArray(text), book, &error)) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
}

TEST(XlsxWriterProgram, ReportsItsFailureOnItsLastLine)
{
    const QString writer = spreadsheet::FindXlsxWriter();
    ASSERT_FALSE(writer.isEmpty()) << "godnik-xlsx is built into ../libexec/godnik";
    QTemporaryDir dir;
    const std::pair<QByteArray, QString> cases[] = {
        {"not json", dir.filePath(QStringLiteral("a.xlsx"))},                       // EINVAL
        {xlsx::Encode({}), dir.filePath(QStringLiteral("missing/a.xlsx"))},         // ENOENT
    };
    const int codes[] = {EINVAL, ENOENT};
    for (size_t i = 0; i < std::size(cases); ++i) {
        QProcess p;
        p.start(writer, {cases[i].second});
        p.write(cases[i].first);
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 1);
        const QList<QByteArray> lines = p.readAllStandardError().trimmed().split('\n');
        EXPECT_TRUE(lines.last().startsWith(QByteArray::number(codes[i]) + '\t')) << lines.last().toStdString();
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("a.xlsx"))));
    }
}

}  // namespace
