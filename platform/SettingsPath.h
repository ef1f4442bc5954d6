// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SettingsPath: the name of the semester settings file, for the main
// window's start-up and for the command line.

#include <QString>

// The settings file: beside the program file, in the user's data folder
// when the program's folder is not the user's to write.
QString GetIniFileName();

// The folder of the notes, the holiday files and the program's own settings,
// chosen as the main window chooses it: the program's folder, or the user's
// data folder when the program's folder is not the user's to write.
QString GetDataFolder();
