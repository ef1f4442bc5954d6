// A change of the year edit: the semesters taken over, the year built, and
// the grid filled with a note look-up for every day, in a program folder
// holding a few hundred notes.  Goal: well under 1 ms, so typing never lags.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Dialogs.h"
#include "Environment.h"
#include "Main.h"
#include "MainData.h"
#include "Widgets.h"

namespace {

// Notes on every day of January to May of 2024 and 2025 (303 files).
int WriteNotes(const QString& folder)
{
    QDir(folder).mkpath(QStringLiteral("NOTEs"));
    int count = 0;
    for (int year : {2024, 2025}) {
        for (int month = 1; month <= 5; ++month) {
            const int days = QDate(year, month, 1).daysInMonth();
            for (int day = 1; day <= days; ++day) {
                QFile f(QStringLiteral("%1/NOTEs/%2-%3-%4.txt").arg(folder).arg(year).arg(month).arg(day));
                if (f.open(QIODevice::WriteOnly) && f.write("note") == 4)
                    ++count;
            }
        }
    }
    return count;
}

struct ProgramFolder {
    QTemporaryDir dir;
    int notes = 0;
    std::unique_ptr<TForm1> form;

    ProgramFolder()
    {
        notes = WriteNotes(dir.path());
        platform::SetProgramFilePath(dir.path() + QStringLiteral("/godnik"));
        platform::SetNowProvider([] { return QDateTime(QDate(2025, 3, 10), QTime(12, 0)); });
        form = std::make_unique<TForm1>();
    }
    ~ProgramFolder()
    {
        form.reset();
        platform::SetNowProvider({});
        platform::SetProgramFilePath(QString());
        ResetProgramState();
    }
};

// The user types over the year: the edit's change handler does the rest.
void BM_YearEditChange(benchmark::State& state)
{
    ProgramFolder folder;
    QLineEdit* edit = Child<QLineEdit>(*folder.form, "EdYear");
    bool flip = false;
    for (auto _ : state) {
        edit->setText(flip ? QStringLiteral("2025") : QStringLiteral("2024"));
        flip = !flip;
    }
    state.counters["notes"] = folder.notes;
    int marked = 0;  // every day of March has a note in both years
    for (int c = 1; c <= 6; ++c)
        for (int r = 1; r <= 7; ++r)
            marked += Child<platform::StringGrid>(*folder.form, "StringGrid1")->Cells(c, r).endsWith(QStringLiteral(" #"));
    if (marked != 31)
        state.SkipWithError("the grid does not mark the notes");
}
BENCHMARK(BM_YearEditChange)->Unit(benchmark::kMicrosecond);

// The two halves of it: taking the semesters over and building the year ...
void BM_ReadSemestersAndBuild(benchmark::State& state)
{
    ProgramFolder folder;
    for (auto _ : state) {
        folder.form->Semesters().ReadSemesters();
        benchmark::DoNotOptimize(CalcYear(2024));
    }
}
BENCHMARK(BM_ReadSemestersAndBuild)->Unit(benchmark::kMicrosecond);

// ... and filling the grid with its note look-ups.
void BM_ShowMonth(benchmark::State& state)
{
    ProgramFolder folder;
    for (auto _ : state)
        folder.form->Calendar().ShowMonth(Child<platform::StringGrid>(*folder.form, "StringGrid1"), SelMonth);
}
BENCHMARK(BM_ShowMonth)->Unit(benchmark::kMicrosecond);

}  // namespace
