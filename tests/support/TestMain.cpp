// SPDX-License-Identifier: GPL-3.0-or-later
// Main of the test programs that need the application: starts it offscreen
// (unless a display was asked for) with the program's title.
#include <gtest/gtest.h>

#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    platform::Application app(argc, argv);
    platform::SetAppTitle(QStringLiteral("Годник"));
    platform::InstallFontSubstitutes();
    return RUN_ALL_TESTS();
}
