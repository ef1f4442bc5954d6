#pragma once
// The semester settings file: its format in one place, both ways.
//
// The file is eight lines of Windows-1251 text, one decimal integer each,
// every line ended by CR LF: for the first and then the second semester its
// start day, start month, length item and first-week item.  The two items
// are the item indexes of the semester tab's lists, not the week counts.
//
// The reader splits the text as every text file of the program is split
// (TextLines.h), trims each line of the codes 0 to 32 at both ends and hands
// it out as UTF-8.
//
// No Qt types here: the fuzz target feeds these functions arbitrary bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "MainData.h"
#include "TextLines.h"

namespace platform {

// A settings file larger than this is damaged: eight numbers with generous
// blanks around them take a few hundred bytes.
constexpr std::size_t SettingsFileMaxBytes = 64 * 1024;

// Lines 1-4 are the first semester, 5-8 the second.
constexpr std::size_t SettingsLineCount = 8;
constexpr std::size_t SettingsLinesPerSemester = 4;

// What a line holds, in the order of a semester's four lines.
enum class SemesterField { StartDay, StartMonth, WeeksItem, FirstWeekItem };

// The semester of a line index (0 for lines 0-3, 1 for lines 4-7) and its field.
constexpr int SemesterOfLine(std::size_t line) { return static_cast<int>(line / SettingsLinesPerSemester); }
constexpr SemesterField FieldOfLine(std::size_t line)
{
    return static_cast<SemesterField>(line % SettingsLinesPerSemester);
}

// The week count of a length item: 17, 18 or 19 for the items 0 to 2, and 0
// for any other item (-1: none selected, or a list of typed text).
int32_t WeeksOfItem(int32_t item);
// The first study week of a first-week item: 1 or 2 for the items 0 and 1, else 0.
int32_t FirstWeekOfItem(int32_t item);

// Windows-1251 bytes as UTF-8.
std::string Cp1251ToUtf8(std::string_view bytes);

// The lines of a settings file: split, trimmed and converted to UTF-8.
std::vector<std::string> ReadSettingsLines(std::string_view bytes);

// Where loading puts the values: the semester tab's controls.
class SettingsTarget {
public:
    virtual ~SettingsTarget() = default;
    // The start day and month go in as text; they are checked when taken over.
    virtual void SetText(int semester, SemesterField field, const std::string& text) = 0;
    // A list item; one outside the list leaves the list with no selection.
    virtual void SetItem(int semester, SemesterField field, int32_t item) = 0;
};

// Puts the lines of a settings file into `target` in file order.  A file of
// other than eight lines is left alone without complaint: it is no settings
// file of this program, and the controls keep their values.  False at the
// first item line that is no integer; the lines before it are in.
bool ApplySettingsLines(const std::vector<std::string>& lines, SettingsTarget& target);

// Appends a semester's four lines in file order.
void AppendSemesterLines(std::vector<std::string>& lines, const TSemester& sem);

// The file content of the lines: each ended by CR LF.
std::string SettingsFileBytes(const std::vector<std::string>& lines);

}  // namespace platform
