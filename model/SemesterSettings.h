#pragma once
// SemesterSettings: the semester records that the lines of the semester
// settings file give, for a run that shows no window.  Start-up puts the
// lines into the semester tab's edits and lists and takes the tab over into
// Sem1 and Sem2; this does the same without the controls: the same defaults,
// the same conversion, list indexes outside a list leaving no item chosen.
// Pure C++, no Qt.

#include <string>
#include <vector>

#include "MainData.h"

enum class SettingsUse {
    Used,     // eight usable lines
    Ignored,  // no file, or not eight lines: the tab's defaults stand
    Damaged,  // a list line or a start day or month that is no number
};

// `lines` as the settings file reader gives them (split and trimmed; empty
// when there is no file).  Fills both records as the tab takes them over; on
// Damaged their contents are not meant to be used.
SettingsUse SemestersFromSettingsLines(const std::vector<std::string>& lines, TSemester& sem1,
                                       TSemester& sem2);
