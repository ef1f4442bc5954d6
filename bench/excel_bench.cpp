// One whole workbook export into the program's own spreadsheet server,
// writing the .xlsx file included; the desktop's application is replaced by
// one that deletes the file again.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "Automation.h"
#include "MainData.h"
#include "SpreadsheetServer.h"
#include "ToExcel.h"

namespace {

void BM_ExportToExcel(benchmark::State& state)
{
    ResetProgramState();
    Sem1.StartDay = 1, Sem1.StartMonth = 9, Sem1.Weeks = 18, Sem1.FirstWeek = 1;
    Sem2.StartDay = 9, Sem2.StartMonth = 2, Sem2.Weeks = 18, Sem2.FirstWeek = 1;
    SelYear = 2024;
    CalcYear(SelYear);
    WithSemInfo = 1;

    int64_t bytes = 0;
    int64_t opened = 0;
    spreadsheet::RegisterSpreadsheetServer();
    spreadsheet::SetDesktop({[] { return QStringLiteral("bench.desktop"); },
                             [&](const QString& file) {
                                 bytes += QFileInfo(file).size();
                                 ++opened;
                                 QDir(QFileInfo(file).path()).removeRecursively();
                                 return true;
                             }});
    for (auto _ : state)
        ExportToExcel();
    if (opened != static_cast<int64_t>(state.iterations()))
        state.SkipWithError("the export did not reach the desktop every time");
    state.counters["xlsx_bytes"] = opened ? double(bytes) / double(opened) : 0.0;
    spreadsheet::SetDesktop({});
    platform::UnregisterServer(QString::fromLatin1(spreadsheet::ProgId));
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
