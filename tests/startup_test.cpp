// SPDX-License-Identifier: GPL-3.0-or-later
// What start-up builds: the program's pictures, without image plugins.
#include <gtest/gtest.h>

#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>

#include "platform/Icons.h"

TEST(Pictures, LoadWithoutImageFormatPlugins)
{
    const QIcon program = platform::ProgramIcon();
    // The program icon must hold four sizes, and asking for each of 16, 22, 24 and 32 pixels must
    // give a pixmap of exactly that size.
    EXPECT_EQ(program.availableSizes().size(), 4);
    for (int size : {16, 22, 24, 32})
        EXPECT_EQ(program.pixmap(size, size).size(), QSize(size, size)) << size;
    for (const char* name : {"save", "undo", "close", "print", "spreadsheet", "picture", "note"})
        EXPECT_EQ(platform::ButtonIcon(name).pixmap(16, 16).size(), QSize(16, 16)) << name;

    // On Linux, /proc/self/maps lists every file mapped into the process, so a loaded image-format
    // plugin would show there by its folder.
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_FALSE(maps.readAll().contains("plugins/imageformats/"));
}

TEST(Fonts, DefaultFaceIsTheSubstitute)
{
    // QFontInfo reports the face actually resolved for the application font, not the family that
    // was requested.
    EXPECT_EQ(QFontInfo(QGuiApplication::font()).family(), QStringLiteral("Liberation Sans"));
}
