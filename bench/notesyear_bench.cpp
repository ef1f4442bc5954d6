// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the list of a year's notes: a year with a note of 4 KiB on every
// day, opened in a new window (made, read, laid out and painted) and read
// again in an open one, and searched.  The list is meant to open in well
// under 100 ms.  Opening and searching are measured also with 36,500 notes of
// other years beside the year's (a hundred years of daily notes in NOTEs/):
// the year's list must cost the same in a full folder.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "model/MainData.h"
#include "platform/NoteFile.h"
#include "ui/NotesYear.h"
#include "model/YearNotes.h"
#include "Widgets.h"

namespace {

constexpr int32_t kYear = 2027;

// A folder with the note of every day of kYear: the heading, its rule and
// Cyrillic lines of text, 4 KiB in all; and `otherNotes` short notes of the
// years before it, a whole year's days at a time.
class YearOfNotes {
public:
    explicit YearOfNotes(int otherNotes = 0)
    {
        programState.ExeDir = dir_.path().toStdString();
        QDir().mkpath(dir_.filePath(QStringLiteral("NOTEs")));
        const QByteArray other = platform::NoteBytesFromText(QString::fromUtf8("Консультация в 14:00"));
        for (int written = 0, year = kYear - 1; written < otherNotes; --year) {
            for (int32_t m = 1; m <= 12 && written < otherNotes; ++m) {
                for (int32_t d = 1; d <= DaysInMonth(year, m) && written < otherNotes; ++d, ++written) {
                    QFile file(QString::fromStdString(
                        NotePath(programState.ExeDir, IntToStr(year), IntToStr(m), IntToStr(d))));
                    if (!file.open(QIODevice::WriteOnly) || file.write(other) != other.size())
                        ok_ = false;
                }
            }
        }
        const QByteArray body = Body();
        for (int32_t m = 1; m <= 12; ++m) {
            for (int32_t d = 1; d <= DaysInMonth(kYear, m); ++d) {
                const QString heading =
                    QString::fromUtf8("            ЗАМЕТКИ К %1-%2-%3").arg(d).arg(m).arg(kYear);
                QByteArray bytes = platform::NoteBytesFromText(heading) + "\r\n" +
                                   QByteArray(80, '~') + "\r\n\r\n" + body;
                bytes.truncate(4096);
                QFile file(QString::fromStdString(
                    NotePath(programState.ExeDir, IntToStr(kYear), IntToStr(m), IntToStr(d))));
                if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != 4096)
                    ok_ = false;
            }
        }
    }
    bool Ok() const { return ok_; }

private:
    // Cyrillic lines of text in Windows-1251, CR LF, more than 4 KiB.
    static QByteArray Body()
    {
        const QByteArray line = platform::NoteBytesFromText(
            QString::fromUtf8("Лекция по матанализу, аудитория 312, принести мел и тряпку.\n"));
        QByteArray body;
        while (body.size() < 4096)
            body += line;
        return body;
    }

    QTemporaryDir dir_;
    bool ok_ = true;

public:
    TProgramState programState;  // its data folder holds the notes
};

void BM_OpenNotesYear(benchmark::State& state)
{
    YearOfNotes notes(static_cast<int>(state.range(0)));
    if (!notes.Ok())
        state.SkipWithError("notes not written");
    for (auto _ : state) {
        TFormNotesYear window{notes.programState};
        window.ShowYear(kYear);
        QApplication::processEvents();  // layout and the first paint
        if (window.VisibleRows().size() != 365)
            state.SkipWithError("not every note listed");
    }
}
BENCHMARK(BM_OpenNotesYear)->ArgName("other_notes")->Arg(0)->Arg(36500)->Unit(benchmark::kMillisecond);

void BM_ReadNotesAgain(benchmark::State& state)
{
    YearOfNotes notes;
    TFormNotesYear window{notes.programState};
    window.ShowYear(kYear);
    for (auto _ : state)
        window.ReadNotes();
}
BENCHMARK(BM_ReadNotesAgain)->Unit(benchmark::kMillisecond);

// The first letter typed into the filter, which folds every text once, and
// a search in the folded texts.
void BM_FirstSearch(benchmark::State& state)
{
    YearOfNotes notes(static_cast<int>(state.range(0)));
    TFormNotesYear window{notes.programState};
    for (auto _ : state) {
        state.PauseTiming();
        window.ShowYear(kYear);
        state.ResumeTiming();
        Child<QLineEdit>(window, "EdFilter")->setText(QString::fromUtf8("М"));
        Child<QLineEdit>(window, "EdFilter")->setText(QString::fromUtf8("МЕЛ И"));
    }
}
BENCHMARK(BM_FirstSearch)->ArgName("other_notes")->Arg(0)->Arg(36500)->Unit(benchmark::kMillisecond);

}  // namespace
