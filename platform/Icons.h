// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's pictures (resources/godnik.qrc).

#include <QIcon>

namespace platform {

QIcon ProgramIcon();
// A 16 x 16 picture: "save", "undo", "close", "print", "spreadsheet", "picture", "note",
// "calendar".
QIcon ButtonIcon(const char* name);

// Reads the desktop's icon theme once, on the GUI thread, at the first idle
// moment `delayMs` after the event loop starts.  Qt reads a theme's index
// (hicolor's has hundreds of folders) at the first themed picture, such as
// a filter's clear button or a message box's sign; read here, that picture
// does not keep a window's first opening, or a key typed into it, waiting.
void ReadIconThemeAtIdle(int delayMs);

}  // namespace platform
