// SPDX-License-Identifier: GPL-3.0-or-later
// The main of the benchmarks that build windows: the program's application
// object, offscreen unless the environment names a display platform, and the
// program's title, which message boxes carry as their caption.
#include <benchmark/benchmark.h>

#include <QString>

#include "platform/Application.h"
#include "platform/Dialogs.h"

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application app(argc, argv);
    platform::SetAppTitle(QStringLiteral("Годник"));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
