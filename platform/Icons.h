#pragma once
// The program's pictures (resources/godnik.qrc).

#include <QIcon>

namespace platform {

QIcon ProgramIcon();
// A 16 x 16 button picture: "save", "undo", "close", "print", "spreadsheet", "picture".
QIcon ButtonIcon(const char* name);

}  // namespace platform
