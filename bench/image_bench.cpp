// SPDX-License-Identifier: GPL-3.0-or-later
// The image export: drawing the year picture and writing it as a JPEG file,
// against libjpeg-turbo's own command-line encoder on the same pixels.
//
//   BM_ExportYear      redraw the whole picture + encode it as a JPEG
//   BM_SaveYear        the same + write the file as the save button does
//                      (all or nothing: a temporary file, synced, renamed)
//   BM_DrawYear        the drawing alone
//   BM_EncodeJpeg      the encoding alone, in memory
//   BM_CjpegProcess    `cjpeg -quality 100` on the same pixels (a PPM file),
//                      the process started and waited for; counter child_cpu
//                      is the process's own CPU time
//
// At the end the program prints the ratio of BM_ExportYear to
// BM_CjpegProcess (wall-clock times of the same run).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <cstdio>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Application.h"
#include "platform/Image.h"
#include "platform/ImageFiles.h"
#include "model/MainData.h"
#include "RatioReporter.h"
#include "ui/ToView.h"
#include "Widgets.h"

extern char** environ;

namespace {

TToViewForm1* g_form = nullptr;
QTemporaryDir* g_dir = nullptr;
std::string g_ppm;
std::string g_cjpegOut;

void BM_ExportYear(benchmark::State& state)
{
    for (auto _ : state) {
        g_form->RedrawImage();
        QByteArray data;
        benchmark::DoNotOptimize(platform::EncodeJpeg(Child<platform::Image>(*g_form, "Image1")->Picture(), 100, data));
        benchmark::DoNotOptimize(data.constData());
    }
}
BENCHMARK(BM_ExportYear)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveYear(benchmark::State& state)
{
    const QString target = g_dir->filePath(QStringLiteral("export"));
    for (auto _ : state) {
        g_form->RedrawImage();
        benchmark::DoNotOptimize(SaveImage(Child<platform::Image>(*g_form, "Image1"), target, ImageKind::Jpeg));
    }
}
BENCHMARK(BM_SaveYear)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawYear(benchmark::State& state)
{
    for (auto _ : state) {
        g_form->RedrawImage();
        benchmark::DoNotOptimize(Child<platform::Image>(*g_form, "Image1")->Picture().constBits());
    }
}
BENCHMARK(BM_DrawYear)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EncodeJpeg(benchmark::State& state)
{
    const QImage picture = Child<platform::Image>(*g_form, "Image1")->Picture();
    QByteArray data;
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::EncodeJpeg(picture, 100, data));
        benchmark::DoNotOptimize(data.constData());
    }
}
BENCHMARK(BM_EncodeJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CjpegProcess(benchmark::State& state)
{
    std::string quality = "100";
    std::string outFlag = "-outfile";
    std::string qualityFlag = "-quality";
    std::string program = "cjpeg";
    char* argv[] = {program.data(), qualityFlag.data(), quality.data(), outFlag.data(),
                    g_cjpegOut.data(), g_ppm.data(), nullptr};
    double childCpu = 0;
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawnp(&pid, "cjpeg", nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("cjpeg could not be started");
            return;
        }
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        childCpu += usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                    (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("cjpeg failed");
            return;
        }
    }
    state.counters["child_cpu_ms"] =
        benchmark::Counter(childCpu * 1e3 / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_CjpegProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    platform::Application app(argc, argv);

    TProgramState programState;
    programState.SelYear = 2024;
    programState.Sem1 = TSemester{1, 9, 18, 1, 1, 0, 0, 0, 0, 0};
    programState.Sem2 = TSemester{9, 2, 18, 1, 1, 0, 0, 0, 0, 0};
    CalcYear(programState, programState.SelYear);
    programState.WithSemInfo = 1;

    QTemporaryDir dir;
    g_dir = &dir;
    TToViewForm1 form{programState};
    g_form = &form;
    form.FormShow();
    // The same pixels for cjpeg, written once.
    g_ppm = dir.filePath(QStringLiteral("year.ppm")).toStdString();
    g_cjpegOut = dir.filePath(QStringLiteral("cjpeg.jpg")).toStdString();
    if (!Child<platform::Image>(form, "Image1")->Picture().convertToFormat(QImage::Format_RGB888).save(
            QString::fromStdString(g_ppm), "PPM"))
        return 1;

    RatioReporter reporter("BM_CjpegProcess", {{"export / cjpeg -quality 100", "BM_ExportYear"}},
                           /*withCpu=*/false);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
