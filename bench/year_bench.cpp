// SPDX-License-Identifier: GPL-3.0-or-later
// A change of the year in the main window, end to end, as the user waits
// for it: the year edit's change (the semesters taken over, the year built),
// the grid refilled with a look-up of every day's note file, and the status
// line of the current day.  The program folder's NOTEs/ holds 0, 365 or
// 36,500 notes (a year's, or a hundred years' worth).  Goal: under 1 ms at
// 36,500 notes, so that typing through the years never lags.
//
// The window is driven only through its widgets, found by object name, as
// a user drives it.
//
//   BM_YearChange/notes:N  the year edit switched between 2024 and 2025
#include <benchmark/benchmark.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <memory>

#include "platform/Environment.h"
#include "ui/Main.h"
#include "model/MainData.h"

namespace {

// A note on each of `count` days in a row from 1 June: a year's notes
// from 2024, which reach March 2025, or a hundred years' from 1975, which
// reach both months the benchmark shows; returns how many were written.
int WriteNotes(const QString& folder, int count)
{
    QDir(folder).mkpath(QStringLiteral("NOTEs"));
    const QDate first(count > 365 ? 1975 : 2024, 6, 1);
    int written = 0;
    for (int i = 0; i < count; ++i) {
        const QDate day = first.addDays(i);
        QFile f(QStringLiteral("%1/NOTEs/%2-%3-%4.txt").arg(folder).arg(day.year()).arg(day.month()).arg(day.day()));
        if (f.open(QIODevice::WriteOnly) && f.write("note") == 4)
            ++written;
    }
    return written;
}

// A program folder with its notes, and the main window started in it on
// 10 March 2025.
struct ProgramFolder {
    QTemporaryDir dir;
    int notes = 0;
    TProgramState programState;
    std::unique_ptr<TForm1> form;
    QLineEdit* year = nullptr;
    QTableWidget* grid = nullptr;
    QLabel* status = nullptr;

    explicit ProgramFolder(int count)
    {
        notes = WriteNotes(dir.path(), count);
        platform::SetProgramFilePath(dir.path() + QStringLiteral("/godnik"));
        platform::SetNowProvider([] { return QDateTime(QDate(2025, 3, 10), QTime(12, 0)); });
        form = std::make_unique<TForm1>(programState);
        year = form->findChild<QLineEdit*>(QStringLiteral("EdYear"));
        grid = form->findChild<QTableWidget*>(QStringLiteral("StringGrid1"));
        status = form->findChild<QLabel*>(QStringLiteral("LbDayStatus"));
    }
    ~ProgramFolder()
    {
        form.reset();
        platform::SetNowProvider({});
        platform::SetProgramFilePath(QString());
    }

    // Day cells of the grid that carry the note marker.
    int MarkedDays() const
    {
        int marked = 0;
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 1; c < grid->columnCount(); ++c)
                if (const QTableWidgetItem* item = grid->item(r, c))
                    marked += item->text().endsWith(QString::fromUtf8(NoteMarker));
        return marked;
    }
};

void BM_YearChange(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    ProgramFolder folder(count);
    if (!folder.year || !folder.grid || !folder.status) {
        state.SkipWithError("the window has no year edit, grid or status line");
        return;
    }
    if (folder.notes != count) {
        state.SkipWithError("the notes could not be written");
        return;
    }
    bool flip = false;
    for (auto _ : state) {
        folder.year->setText(flip ? QStringLiteral("2025") : QStringLiteral("2024"));
        flip = !flip;
    }
    state.counters["notes"] = folder.notes;

    // The window the last change left: March 2025, every day with a note
    // when there are notes, and the status line of the current day.
    folder.year->setText(QStringLiteral("2024"));
    folder.year->setText(QStringLiteral("2025"));
    if (folder.MarkedDays() != (count > 0 ? 31 : 0))
        state.SkipWithError("the grid does not mark the notes");
    else if (!folder.status->text().contains(QStringLiteral(".03.2025")))
        state.SkipWithError("the status line does not show the day");
}
BENCHMARK(BM_YearChange)->ArgName("notes")->Arg(0)->Arg(365)->Arg(36500)->Unit(benchmark::kMicrosecond);

}  // namespace
