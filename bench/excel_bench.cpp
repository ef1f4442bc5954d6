// SPDX-License-Identifier: GPL-3.0-or-later
// One whole workbook export: the sheet described cell by cell, the writer
// program making the .xlsx file, and the new file in the documents folder.  The documents folder is a temporary one, named through
// XDG_CONFIG_HOME, and the desktop's application is replaced by one that
// deletes the file again.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <optional>

#include "export/SpreadsheetDesktop.h"
#include "export/ToExcel.h"
#include "model/MainData.h"

namespace {

void BM_ExportToExcel(benchmark::State& state)
{
    TProgramState programState;
    programState.Sem1.StartDay = 1, programState.Sem1.StartMonth = 9;
    programState.Sem1.Weeks = 18, programState.Sem1.FirstWeek = 1;
    programState.Sem2.StartDay = 9, programState.Sem2.StartMonth = 2;
    programState.Sem2.Weeks = 18, programState.Sem2.FirstWeek = 1;
    programState.SelYear = 2024;
    CalcYear(programState, programState.SelYear);
    programState.WithSemInfo = 1;

    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("config"));
    QFile dirs(home.filePath(QStringLiteral("config/user-dirs.dirs")));
    if (!dirs.open(QIODevice::WriteOnly)) {
        state.SkipWithError("cannot name a documents folder");
        return;
    }
    dirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(home.filePath(QStringLiteral("docs"))) + "\"\n");
    dirs.close();
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));

    int64_t bytes = 0;
    int64_t opened = 0;
    spreadsheet::SetDesktop({[] { return QStringLiteral("bench.desktop"); },
                             [&](const QString& file) -> platform::Result<> {
                                 bytes += QFileInfo(file).size();
                                 ++opened;
                                 QFile::remove(file);
                                 return {};
                             }});
    for (auto _ : state)
        ExportToExcel(programState);
    if (opened != static_cast<int64_t>(state.iterations()))
        state.SkipWithError("the export did not reach the desktop every time");
    state.counters["xlsx_bytes"] = opened ? double(bytes) / double(opened) : 0.0;
    spreadsheet::SetDesktop({});
    if (savedConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", savedConfig);
}
BENCHMARK(BM_ExportToExcel)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
