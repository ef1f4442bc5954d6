// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's pictures (resources/godnik.qrc).

#include <QIcon>

namespace platform {

QIcon ProgramIcon();
// A 16 x 16 picture: "save", "undo", "close", "print", "spreadsheet", "picture", "note",
// "calendar".
QIcon ButtonIcon(const char* name);

}  // namespace platform
