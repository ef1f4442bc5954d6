// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The line splitting of the program's text files (the notes and the settings
// file): the text ends at the first zero byte, and CR LF, a lone CR and a
// lone LF each end a line.  A last line without a line end is a line; a line
// end at the very end of the text begins no further line.
//
// No Qt types here: the fuzz targets feed these functions arbitrary bytes.

#include <string_view>
#include <vector>

namespace platform {

struct TextLines {
    std::vector<std::string_view> Lines;  // views into the bytes that were split
    bool EndsWithBreak = false;           // the last line has its line end
};

// The lines of `bytes`; the views stay valid as long as `bytes` does.
TextLines SplitTextLines(std::string_view bytes);

// `line` without the characters of codes 0 to 32 at either end.
std::string_view TrimLine(std::string_view line);

}  // namespace platform
