// Speed of the note files: decoding, and a note of the largest size the
// window loads shown in the memo and saved back.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "MainData.h"
#include "NoteFile.h"
#include "UnitNote.h"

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
    ExeDir = dir.path().toStdString();
    NoteFileName = dir.filePath(QStringLiteral("note.txt")).toStdString();
    const QByteArray bytes = NoteBytes(state.range(0));
    platform::WriteNoteFile(QString::fromStdString(NoteFileName),
                            platform::NoteTextFromBytes(bytes));
    TFormNote form;
    for (auto _ : state) {
        form.FormShow();
        if (!platform::WriteNoteFile(QString::fromStdString(NoteFileName), form.MemoText()))
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    ResetProgramState();
}
BENCHMARK(BM_ShowAndSaveNote)->Arg(4 * 1024)->Arg(platform::MaxNoteBytes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
