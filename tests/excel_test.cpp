// SPDX-License-Identifier: GPL-3.0-or-later
// The workbook export: the sheet described cell by cell, the failure
// messages, a real .xlsx written by the writer program and read back by
// openpyxl, where the workbook file goes, and the faults of that place
// (read-only, a file for a folder, a full disk).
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

#include "ScriptedDialogs.h"
#include "TempProgramDir.h"
#include "Widgets.h"
#include "export/SpreadsheetDesktop.h"
#include "export/ToExcel.h"
#include "export/WorkbookFile.h"
#include "export/xlsx/XlsxBook.h"
#include "model/MainData.h"
#include "platform/Files.h"
#include "ui/Main.h"

using namespace platform;

namespace {

// ---------------------------------------------------------------- the year and the expected sheet

void BuildYear(TProgramState& state, int32_t year, bool semesters)
{
    state.Sem1 = {};
    state.Sem2 = {};
    if (semesters) {
        state.Sem1.StartDay = 1, state.Sem1.StartMonth = 9, state.Sem1.Weeks = 18, state.Sem1.FirstWeek = 1;
        state.Sem2.StartDay = 9, state.Sem2.StartMonth = 2, state.Sem2.Weeks = 18, state.Sem2.FirstWeek = 1;
    }
    state.SelYear = year;
    ASSERT_TRUE(CalcYear(state, year));
}

// Sheet row and column of each month's block, January first.
const int kBlockRow[12] = {4, 4, 4, 15, 15, 15, 26, 26, 26, 37, 37, 37};
const int kBlockCol[12] = {2, 10, 18, 2, 10, 18, 2, 10, 18, 2, 10, 18};

// The sheet of one whole export, in sheet order (row by row): the title,
// per month the name (left-aligned) and the 63 page cells (right-aligned),
// every cell of a block centred in its row, and the legend.  A page cell
// holding a whole number is a number, any other its text.
std::vector<xlsx::Cell> ExpectedCells(const TProgramState& state, int32_t titleYear, bool legend)
{
    std::map<std::pair<int, int>, xlsx::Cell> cells;
    const auto put = [&](int row, int col, const QString& text, xlsx::HAlign h, xlsx::VAlign v) {
        xlsx::Cell c;
        c.Row = row, c.Col = col, c.H = h, c.V = v;
        bool number = false;
        const int value = text.trimmed().toInt(&number);
        if (number) {
            c.What = xlsx::CellKind::Number, c.Number = value;
        } else {
            c.What = xlsx::CellKind::Text, c.Text = text;
        }
        cells[{row, col}] = c;
    };
    using xlsx::HAlign;
    using xlsx::VAlign;
    put(2, 2, QStringLiteral("%1 ГОД").arg(titleYear), HAlign::None, VAlign::None);
    for (int m = 1; m <= 12; ++m) {
        const int row = kBlockRow[m - 1], col = kBlockCol[m - 1];
        put(row, col + 1, QString::fromUtf8(MonthDescs[m].Name), HAlign::Left, VAlign::Center);
        TMonthPage page;
        FillMonthPage(state, m, page);
        for (int r = 1; r <= 9; ++r)
            for (int c = 1; c <= 7; ++c)
                put(row + r, col + c, QString::fromStdString(page(r, c).Str()), HAlign::Right, VAlign::Center);
    }
    if (legend) {
        put(48, 2, QStringLiteral("*  - Номер учебной недели"), HAlign::None, VAlign::None);
        put(49, 2, QStringLiteral("** - Номер недели в семестре"), HAlign::None, VAlign::None);
    }
    std::vector<xlsx::Cell> out;
    for (const auto& [at, c] : cells)
        out.push_back(c);
    return out;
}

std::string Describe(const xlsx::Cell& c)
{
    return QStringLiteral("(%1, %2) kind %3 text '%4' number %5 h %6 v %7")
        .arg(c.Row)
        .arg(c.Col)
        .arg(int(c.What))
        .arg(c.Text)
        .arg(c.Number)
        .arg(int(c.H))
        .arg(int(c.V))
        .toStdString();
}

void ExpectSameCells(const std::vector<xlsx::Cell>& got, const std::vector<xlsx::Cell>& want)
{
    const size_t n = std::min(got.size(), want.size());
    for (size_t i = 0; i < n; ++i) {
        if (!(got[i] == want[i])) {
            ADD_FAILURE() << "cell " << i + 1 << ": got  " << Describe(got[i]) << "\n         want "
                          << Describe(want[i]);
            return;
        }
    }
    EXPECT_EQ(got.size(), want.size());
}

template <class Pred>
long Count(const std::vector<xlsx::Cell>& cells, Pred pred)
{
    return std::count_if(cells.begin(), cells.end(), pred);
}

QString FirstMessage(int code)
{
    return QStringLiteral("НЕ МОГУ ПОДКЛЮЧИТЬ EXCEL\r\nWin-API : ") + SystemErrorText(code) +
           QStringLiteral("\r\nПопробуйте запустить EXCEL вручную\r\nпосле чего повторите операцию ...");
}

// The workbook was made but its file could not be written: the message
// names what failed and the system's reason, never "cannot connect".
void ExpectWriteFailure(const MessageRequest& m, const QString& folder, int code)
{
    EXPECT_EQ(m.Type, MessageKind::Warning);
    EXPECT_TRUE(m.Text.startsWith(QStringLiteral("НЕ МОГУ ЗАПИСАТЬ КНИГУ EXCEL\r\nSpreadsheet: "))) << m.Text.toStdString();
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

// ---------------------------------------------------------------- the sheet

struct SheetCase {
    const char* Name;
    int32_t WithSem;
    bool Semesters;    // the year has semester days
    int32_t Title;     // SelYear at the export; 0: the year built
};

void PrintTo(const SheetCase& c, std::ostream* os)
{
    *os << c.Name;
}

class YearSheet : public ::testing::TestWithParam<SheetCase> {
protected:
    TProgramState state;
};

TEST_P(YearSheet, CellsColumnsAndName)
{
    const SheetCase& p = GetParam();
    BuildYear(state, 2024, p.Semesters);
    if (p.Title)
        state.SelYear = p.Title;  // a year the builder refused: the model stays 2024
    state.WithSemInfo = p.WithSem;

    const xlsx::Book book = YearWorkbook(state);

    ASSERT_EQ(book.Sheets.size(), 1u);
    const xlsx::Sheet& sheet = book.Sheets[0];
    EXPECT_EQ(sheet.Name, QStringLiteral("Календарь"));
    ExpectSameCells(sheet.Cells, ExpectedCells(state, p.Title ? p.Title : 2024, p.WithSem == 1));
    // The page columns of the three blocks of a row: four characters wide,
    // right-aligned and centred; no other column is formatted.
    std::vector<xlsx::Column> columns;
    for (int first : {3, 11, 19})
        for (int c = first; c < first + 7; ++c)
            columns.push_back({c, 4, xlsx::HAlign::Right, xlsx::VAlign::Center});
    EXPECT_TRUE(sheet.Columns == columns);

    // The counts the layout implies, read off the cells themselves.
    const auto& cells = sheet.Cells;
    EXPECT_EQ(Count(cells, [](const xlsx::Cell& c) { return c.H == xlsx::HAlign::Left; }), 12);
    EXPECT_EQ(Count(cells, [](const xlsx::Cell& c) { return c.H == xlsx::HAlign::Right; }), 756);
    EXPECT_EQ(Count(cells, [](const xlsx::Cell& c) { return c.Row >= 48 && c.Col == 2; }), p.WithSem == 1 ? 2 : 0);
    // Semester labels appear only where the year has semester days and the
    // semester rows are asked for.
    EXPECT_EQ(Count(cells, [](const xlsx::Cell& c) { return c.Text == QStringLiteral("*"); }) > 0,
              p.WithSem == 1 && p.Semesters);
    // Day numbers are numbers: a sheet can count with them.
    EXPECT_GE(Count(cells, [](const xlsx::Cell& c) { return c.What == xlsx::CellKind::Number; }), 366);

    // The shared page buffer holds December afterwards, as after the other
    // year outputs.
    TMonthPage december;
    FillMonthPage(state, 12, december);
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 7; ++c)
            EXPECT_EQ(state.MonthPage(r, c).Str(), december(r, c).Str());
}

INSTANTIATE_TEST_SUITE_P(Cases, YearSheet,
                         ::testing::Values(SheetCase{"DaysOnly", 0, true, 0},
                                           SheetCase{"WithSemesters", 1, true, 0},
                                           SheetCase{"SemesterRowsButNoSemesterDay", 1, false, 0},
                                           SheetCase{"TitleFromRefusedYear", 1, true, 1500}),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------- the file and the desktop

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

// The export with a desktop of the test: an application is found unless
// `application` is emptied, and opening records the file and its bytes at
// that moment.
class WorkbookExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        spreadsheet::SetDesktop({[this] { return application; },
                                 [this](const QString& file) -> platform::Result<> {
                                     opened.push_back(file);
                                     openedBytes.push_back(ReadAll(file));
                                     if (openSucceeds)
                                         return {};
                                     return platform::Failure{file, {}, EACCES, QStringLiteral("test: not started")};
                                 }});
    }
    void TearDown() override
    {
        spreadsheet::SetDesktop({});
        spreadsheet::SetXlsxWriterPath(QString());
    }

    TempHome home;
    QString application = QStringLiteral("test-spreadsheet.desktop");
    bool openSucceeds = true;
    std::vector<QString> opened;
    std::vector<QByteArray> openedBytes;
    ScriptedDialogs dialogs;
    TProgramState state;
};

TEST_F(WorkbookExport, WorkbookReadsBackWithTheLayout)
{
    BuildYear(state, 2024, true);
    state.WithSemInfo = 1;

    ExportToExcel(state);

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

    // Every day of 2024, placed by the calendar in its month's block:
    // weekday row Monday = 1 .. Sunday = 7, and a new week column after
    // every Sunday, starting at page column 2; a number, right-aligned and
    // centred in its row.
    const QJsonObject halign = book[QStringLiteral("halign")].toObject();
    const QJsonObject valign = book[QStringLiteral("valign")].toObject();
    for (int m = 1; m <= 12; ++m) {
        int weekCol = 2;
        for (QDate date(2024, m, 1); date.month() == m; date = date.addDays(1)) {
            const int row = kBlockRow[m - 1] + date.dayOfWeek();
            const int col = kBlockCol[m - 1] + weekCol;
            const QString at = QChar(QLatin1Char('A' + col - 1)) + QString::number(row);
            EXPECT_TRUE(cells[at].isDouble()) << at.toStdString();
            EXPECT_EQ(cells[at].toInt(), date.day()) << at.toStdString();
            EXPECT_EQ(halign[at].toString(), QStringLiteral("right")) << at.toStdString();
            EXPECT_EQ(valign[at].toString(), QStringLiteral("center")) << at.toStdString();
            if (date.dayOfWeek() == 7)
                ++weekCol;
        }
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
    EXPECT_EQ(halign[QStringLiteral("C4")].toString(), QStringLiteral("left"));
    EXPECT_EQ(halign[QStringLiteral("T33")].toString(), QStringLiteral("right"));
    EXPECT_EQ(valign[QStringLiteral("T33")].toString(), QStringLiteral("center"));
}

TEST_F(WorkbookExport, NewNameEachTimeAndNothingThereIsTouched)
{
    BuildYear(state, 2024, false);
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

    const std::optional<TWorkbookWritten> first = ExportToExcel(state);
    const std::optional<TWorkbookWritten> second = ExportToExcel(state);

    EXPECT_TRUE(dialogs.Messages.empty());
    EXPECT_EQ(opened, (std::vector<QString>{docs + QStringLiteral("/Календарь 2024 (5).xlsx"),
                                            docs + QStringLiteral("/Календарь 2024 (6).xlsx")}));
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

TEST_F(WorkbookExport, DocumentsFolderIsMadeWhenMissing)
{
    BuildYear(state, 2031, false);
    ASSERT_FALSE(QFileInfo::exists(home.Documents()));

    ExportToExcel(state);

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

TEST_F(WorkbookExport, DesktopAndWriterFailuresAreShown)
{
    BuildYear(state, 2024, false);
    struct Case {
        const char* Name;
        QString Application;
        bool OpenSucceeds;
        bool TempIsFile;  // the temporary folder is a file
        QString Writer;   // the writer program in place of the real one
        int Code;
        size_t Opened;
        QString Names;    // for a file not written: what the message names; empty: the application failed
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

        ExportToExcel(state);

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

class WorkbookFaults : public WorkbookExport, public ::testing::WithParamInterface<FaultRow> {};

TEST_P(WorkbookFaults, OldFilesStayMessageShownProgramGoesOn)
{
    const FaultRow& row = GetParam();
    TempProgramDir programDir;
    TForm1 form{state};
    ASSERT_TRUE(QDir().mkpath(home.Documents()));
    WriteAll(home.Documents() + QStringLiteral("/Календарь %1.xlsx").arg(state.SelYear), "an earlier export");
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
TEST_F(WorkbookExport, ButtonConfirmsTheFileAndTheWeeks)
{
    TempProgramDir programDir;
    TForm1 form{state};
    struct Case {
        int32_t year;
        int weeks;  // 2012: leap, 1 January a Sunday (a week of its own), 31 December a Monday
    };
    for (const Case& c : {Case{2012, 54}, Case{2024, 53}, Case{2027, 53}}) {
        SCOPED_TRACE(c.year);
        ASSERT_EQ(WeeksHoldingDaysOf(c.year), c.weeks);
        BuildYear(state, c.year, true);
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

TEST_F(WorkbookExport, ButtonTakesTheContentChoice)
{
    TempProgramDir dir;
    TForm1 form{state};
    const std::pair<QRadioButton*, int32_t> choices[] = {{Child<QRadioButton>(form, "RdButPrint1"), 0},
                                                         {Child<QRadioButton>(form, "RdButPrint2"), 1}};
    for (const auto& [button, withSem] : choices) {
        SCOPED_TRACE(withSem);
        dialogs.Messages.clear();
        opened.clear();
        button->setChecked(true);
        state.WithSemInfo = 7;

        Child<QToolButton>(form, "SpButExcel")->click();

        EXPECT_EQ(state.WithSemInfo, withSem);
        ASSERT_EQ(opened.size(), 1u);
        const QJsonObject cells = ReadWorkbook(opened[0])[QStringLiteral("cells")].toObject();
        EXPECT_EQ(cells.contains(QStringLiteral("B48")), withSem == 1);
        EXPECT_EQ(cells.contains(QStringLiteral("B49")), withSem == 1);
        ASSERT_EQ(dialogs.Messages.size(), 1u);
        EXPECT_EQ(dialogs.Messages[0].Type, MessageKind::Information);
    }
}

// With no application for .xlsx files the workbook is written all the same,
// and the tab names it.
TEST_F(WorkbookExport, WithoutApplicationTheFileIsWrittenAndNamed)
{
    TempProgramDir programDir;
    TForm1 form{state};
    application.clear();

    Child<QToolButton>(form, "SpButExcel")->click();

    EXPECT_TRUE(opened.empty());
    const QString file = home.Documents() + QStringLiteral("/Календарь %1.xlsx").arg(state.SelYear);
    EXPECT_TRUE(QFileInfo(file).isFile());
    EXPECT_EQ(ReadWorkbook(file)[QStringLiteral("sheets")].toArray(), QJsonArray({QStringLiteral("Календарь")}));
    ASSERT_EQ(dialogs.Messages.size(), 1u);
    EXPECT_EQ(dialogs.Messages[0].Type, MessageKind::Information);
    EXPECT_EQ(dialogs.Messages[0].Text,
              QStringLiteral("Книга записана: %1\r\nНи одно приложение не назначено для открытия файлов .xlsx, "
                             "поэтому она не открыта.")
                  .arg(file));
    EXPECT_EQ(home.ExportLeftovers(), QStringList());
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

TEST_F(WorkbookExport, FullDiskChild)
{
    if (qEnvironmentVariableIsEmpty(kFullDiskChild))
        GTEST_SKIP() << "the child of the full-disk row";
    TempProgramDir programDir;
    TForm1 form{state};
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
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=WorkbookExport.FullDiskChild")});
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
TEST_F(WorkbookExport, FullDocumentsDiskAsRoot)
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
    BuildYear(state, 2024, true);
    state.WithSemInfo = 1;

    ExportToExcel(state);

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
