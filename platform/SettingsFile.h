// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The semester settings file's bytes, both ways.
//
// The file is eight lines of Windows-1251 text, every line ended by CR LF;
// what the lines mean is model/SemesterSettings.
//
// The reader splits the text as every text file of the program is split
// (TextLines.h), trims each line of the codes 0 to 32 at both ends and hands
// it out as UTF-8.
//
// No Qt types here: the fuzz target feeds these functions arbitrary bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSnapshot.h"
#include "platform/TextLines.h"

namespace platform {

// A settings file larger than this is damaged: eight numbers with generous
// blanks around them take a few hundred bytes.
constexpr std::size_t SettingsFileMaxBytes = 64 * 1024;

// Windows-1251 bytes as UTF-8.
std::string Cp1251ToUtf8(std::string_view bytes);

// The lines of a settings file: split, trimmed and converted to UTF-8.
std::vector<std::string> ReadSettingsLines(std::string_view bytes);

// The lines of the settings file `path` (UTF-8), as start-up reads it:
// none when there is no such file, nothing when it exists but cannot be
// read (or is larger than SettingsFileMaxBytes).
std::optional<std::vector<std::string>> ReadSettingsFile(const std::string& path);
// The same, and what the file held (or that there was none) in `snapshot`,
// to see before a save whether another copy of the program changed it;
// `snapshot` is left as it was when the file cannot be read.
std::optional<std::vector<std::string>> ReadSettingsFile(const std::string& path, FileSnapshot& snapshot);

// The file content of the lines: each ended by CR LF.
std::string SettingsFileBytes(const std::vector<std::string>& lines);

}  // namespace platform
