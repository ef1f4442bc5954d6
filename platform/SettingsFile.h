#pragma once
// The reader of the semester settings file: the file's bytes to its lines.
//
// The file is Windows-1251 text of eight short lines.  The reader splits at
// CR LF, at a lone CR and at a lone LF; a last line without a line end is a
// line, while a line end at the very end does not begin a further one.  The
// text ends at the first zero byte.  Each line is trimmed of the codes 0 to 32
// at both ends and handed out as UTF-8.
//
// No Qt types here: the fuzz target feeds these functions arbitrary bytes.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A settings file larger than this is damaged: eight numbers with generous
// blanks around them take a few hundred bytes.
constexpr std::size_t SettingsFileMaxBytes = 64 * 1024;

// Lines of a text, split as described above; the lines keep their bytes.
std::vector<std::string> SplitTextLines(std::string_view bytes);

// `line` without the characters of codes 0 to 32 at either end.
std::string_view TrimLine(std::string_view line);

// Windows-1251 bytes as UTF-8.
std::string Cp1251ToUtf8(std::string_view bytes);

// The lines of a settings file: split, trimmed and converted to UTF-8.
std::vector<std::string> ReadSettingsLines(std::string_view bytes);

}  // namespace platform
