// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the note files: decoding, and a note of the largest size the
// window loads shown in the memo and saved back.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextCursor>

#include "platform/Dialogs.h"
#include "model/MainData.h"
#include "platform/Files.h"
#include "platform/NoteFile.h"
#include "ui/UnitNote.h"
#include "Widgets.h"

namespace {

// A note of `size` bytes: Cyrillic lines of 78 characters and CR LF.
QByteArray NoteBytes(qint64 size)
{
    QByteArray line;
    for (int i = 0; i < 78; ++i)
        line.append(static_cast<char>(0xC0 + i % 64));
    line.append("\r\n");
    QByteArray bytes;
    while (bytes.size() + line.size() <= size)
        bytes.append(line);
    return bytes;
}

void BM_NoteTextFromBytes(benchmark::State& state)
{
    const QByteArray bytes = NoteBytes(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::NoteTextFromBytes(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_NoteTextFromBytes)->Arg(4 * 1024)->Arg(platform::MaxNoteBytes);

// Opening the note window on a note of the given size, then saving it.
void BM_ShowAndSaveNote(benchmark::State& state)
{
    QTemporaryDir dir;
    TProgramState programState;
    programState.ExeDir = dir.path().toStdString();
    programState.NoteFileName = dir.filePath(QStringLiteral("note.txt")).toStdString();
    const QByteArray bytes = NoteBytes(state.range(0));
    (void)platform::WriteNoteFile(QString::fromStdString(programState.NoteFileName),
                                  platform::NoteTextFromBytes(bytes));
    TFormNote form{programState};
    for (auto _ : state) {
        form.FormShow();
        if (!platform::WriteNoteFile(QString::fromStdString(programState.NoteFileName), form.MemoText()))
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ShowAndSaveNote)->Arg(4 * 1024)->Arg(platform::MaxNoteBytes)->Unit(benchmark::kMillisecond);

// The note window opening on a note of the given size, as the user sees it:
// the file read, the text put into the memo and the window painted.  The
// size limit of the window is left aside here, to find where it should lie;
// the second argument picks the shape: 0 lines of 78 characters, 1 one line.
// Measured on a shared 2.1 GHz core (CPU time): lines open at about 55 ms a
// MiB, 16 MiB in 0.85 to 1.0 s; one long line takes about a second a MiB, as
// the editor lays the whole line out.
void BM_OpenNoteWindow(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("note.txt"));
    QByteArray bytes = NoteBytes(state.range(0));
    if (state.range(1) == 1)
        bytes.replace("\r\n", "  ");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            state.SkipWithError("cannot write the note");
    }
    TProgramState programState;
    TFormNote form{programState};
    form.show();
    for (auto _ : state) {
        QByteArray read;
        if (!platform::ReadWholeFile(path, read, bytes.size()))
            state.SkipWithError("cannot read the note");
        Child<platform::NoteMemo>(form, "MemoNote")->setPlainText(platform::NoteTextFromBytes(read));
        Child<platform::NoteMemo>(form, "MemoNote")->moveCursor(QTextCursor::Start);
        form.repaint();
        QCoreApplication::processEvents();
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_OpenNoteWindow)
    ->Args({1 << 20, 0})
    ->Args({4 << 20, 0})
    ->Args({platform::MaxNoteBytes, 0})
    ->Args({2 * platform::MaxNoteBytes, 0})
    ->Args({1 << 20, 1})
    ->Args({4 << 20, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// Answers every message box with OK at once, so that a warning on opening
// the note does not wait for a user.
class AnsweringDialogs : public platform::DialogLayer {
public:
    platform::MessageResult Message(const platform::MessageRequest&) override
    {
        ++Messages;
        return platform::MessageResult::Ok;
    }
    int Choose(const platform::MessageRequest&, const QStringList& buttons) override
    {
        ++Messages;
        return static_cast<int>(buttons.size()) - 1;
    }
    bool Print(QPrinter&, QWidget*) override { return false; }
    std::optional<QString> SaveFileName(QWidget*, const QString&, const QString&) override { return {}; }
    std::optional<QString> AskText(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> AskPassword(QWidget*, const QString&, const QString&) override { return {}; }
    std::optional<QColor> ChooseColor(QWidget*, const QColor&) override { return {}; }
    void ShowModal(QWidget*) override {}
    std::optional<QString> OpenFileName(QWidget*, const QString&) override { return {}; }
    int Messages = 0;
};

// The note window on a note of one 10 MiB line, as a user meets it: open
// (the file read, the text shown and painted), one key typed at the caret
// and painted, the save, and the closing.  Each step is a counter in
// milliseconds (wall time); the goal is under a second each.
void BM_LongLineNote(benchmark::State& state)
{
    QTemporaryDir dir;
    TProgramState programState;
    programState.ExeDir = dir.path().toStdString();
    programState.NoteFileName = dir.filePath(QStringLiteral("note.txt")).toStdString();
    const QString path = QString::fromStdString(programState.NoteFileName);
    QByteArray bytes = NoteBytes(10 << 20);
    bytes.replace("\r\n", "  ");
    double open = 0, key = 0, save = 0, close = 0;
    AnsweringDialogs dialogs;
    platform::SetDialogs(&dialogs);
    for (auto _ : state) {
        {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                state.SkipWithError("cannot write the note");
        }
        TFormNote form{programState};
        QElapsedTimer timer;
        timer.start();
        form.show();  // loads the note
        form.repaint();
        QCoreApplication::processEvents();
        open += timer.nsecsElapsed() / 1e6;

        timer.restart();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(Child<platform::NoteMemo>(form, "MemoNote"), &press);
        form.repaint();
        QCoreApplication::processEvents();
        key += timer.nsecsElapsed() / 1e6;

        timer.restart();
        form.BitBtnSaveNoteClick();  // saves and closes
        QCoreApplication::processEvents();
        save += timer.nsecsElapsed() / 1e6;
        if (form.isVisible())
            state.SkipWithError("the save failed");
        // The edited note keeps its characters; the editor's lines became
        // the note's lines.
        QByteArray saved;
        if (!platform::ReadWholeFile(path, saved) || saved.replace("\r\n", "") != "x" + bytes)
            state.SkipWithError("the saved note is not the note with the key typed");

        // Reopened, then closed without saving.
        form.show();
        QCoreApplication::processEvents();
        timer.restart();
        form.BitBtnCloseNoteClick();
        QCoreApplication::processEvents();
        close += timer.nsecsElapsed() / 1e6;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["open_ms"] = open / n;
    state.counters["key_ms"] = key / n;
    state.counters["save_ms"] = save / n;
    state.counters["close_ms"] = close / n;
    state.counters["messages"] = dialogs.Messages / n;
    platform::SetDialogs(nullptr);
}
BENCHMARK(BM_LongLineNote)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
