// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SemesterSettings: the semester settings file's lines and what they mean,
// in one place for the window, the run without a window and the fuzz target.
//
// The file is eight lines, one decimal integer each: for the first and then
// the second semester its start day, start month, length item and
// first-week item.  The two items are the item indexes of the semester
// tab's lists, not the week counts.  The bytes of the file (encoding, line
// ends) are platform/SettingsFile's.
//
//   ApplySettingsLines          puts the lines into the semester controls
//   SemestersFromSettingsLines  the records the controls would give, for a
//                               run that shows no window
//   DefaultSettingsLines        what the tab holds before any file
//   WeeksOfItem, FirstWeekOfItem  the list items as numbers
//
// Pure C++, no Qt.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/MainData.h"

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

// The items of the two lists: length "17", "18", "19"; first week "1", "2".
constexpr int32_t WeeksItemCount = 3;
constexpr int32_t FirstWeekItemCount = 2;

// The week count of a length item: 17, 18 or 19 for the items 0 to 2, and 0
// for any other item (-1: none selected, or a list of typed text).
int32_t WeeksOfItem(int32_t item);
// The first study week of a first-week item: 1 or 2 for the items 0 and 1, else 0.
int32_t FirstWeekOfItem(int32_t item);

// The record of a semester whose start day and month converted to `day`
// and `month`, with the items of its two lists; the counters are zero.
// The one take-over, for the tab's controls and for the file's lines.
TSemester SemesterOfControls(int32_t day, int32_t month, int32_t weeksItem, int32_t firstWeekItem);

// The eight lines of the tab's defaults: 1 September, 17 weeks, study week 1;
// 1 February, 18 weeks, study week 1.
std::vector<std::string> DefaultSettingsLines();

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
// other than eight lines is left alone without complaint on purpose: it is
// no settings file of this program, and the controls keep their values.
// False at the first item line that is no integer; the lines before it are in.
bool ApplySettingsLines(const std::vector<std::string>& lines, SettingsTarget& target);

// Appends a semester's four lines in file order.
void AppendSemesterLines(std::vector<std::string>& lines, const TSemester& sem);

// Why the lines of a settings file describe no semesters: the line (1 to
// 8; 0 for the file as a whole) and the reason, in the program's words.
struct SettingsProblem {
    std::size_t Line = 0;
    std::string Reason;
};

// The lines of an existing settings file checked as a whole: eight lines,
// each an integer; a start month from 1 to 12 and a start day that month
// has (29 February counts: leap years have it); the length and first-week
// items within their lists.  Empty when the file can be used; otherwise
// the first problem.  A file with a problem is used not at all.
std::optional<SettingsProblem> CheckSettingsLines(const std::vector<std::string>& lines);

// The problem as one line of a message: "строка 3: ..." or the reason alone.
std::string SettingsProblemText(const SettingsProblem& problem);

enum class SettingsUse {
    Used,     // eight usable lines
    Ignored,  // no file, or not eight lines: the tab's defaults stand
    Damaged,  // a list line or a start day or month that is no number
};

// `lines` as the settings file reader gives them (split and trimmed; empty
// when there is no file).  Fills both records as the tab takes them over
// after start-up loaded the file; on Damaged their contents are not meant
// to be used.
SettingsUse SemestersFromSettingsLines(const std::vector<std::string>& lines, TSemester& sem1,
                                       TSemester& sem2);
