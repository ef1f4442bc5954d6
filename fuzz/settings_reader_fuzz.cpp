// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the settings file reader, and the lines it gives
// to the loading that puts them into the semester controls.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "model/MainData.h"
#include "model/SemesterSettings.h"
#include "platform/SettingsFile.h"

namespace {

// Counts what loading puts where, in the order it comes.
class Recorder final : public SettingsTarget {
public:
    std::size_t Next = 0;  // the line expected next

    void SetText(int semester, SemesterField field, const std::string& text) override
    {
        Check(semester, field);
        if (field != SemesterField::StartDay && field != SemesterField::StartMonth)
            std::abort();
        (void)text;
    }
    void SetItem(int semester, SemesterField field, int32_t) override
    {
        Check(semester, field);
        if (field != SemesterField::WeeksItem && field != SemesterField::FirstWeekItem)
            std::abort();
    }

private:
    void Check(int semester, SemesterField field)
    {
        if (Next >= SettingsLineCount || semester != SemesterOfLine(Next) ||
            field != FieldOfLine(Next))
            std::abort();
        ++Next;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > platform::SettingsFileMaxBytes)
        return 0;  // loading refuses such a file before reading it
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto lines = platform::ReadSettingsLines(bytes);

    // What every line must satisfy: no line end inside, trimmed at both
    // ends, and no more lines than line ends plus one.
    size_t breaks = 0;
    for (const char c : bytes.substr(0, bytes.find('\0')))
        breaks += c == '\r' || c == '\n';
    if (lines.size() > breaks + 1)
        std::abort();
    for (const auto& line : lines) {
        if (line.find_first_of("\r\n") != std::string::npos || line.find('\0') != std::string::npos)
            std::abort();
        if (!line.empty() && (static_cast<unsigned char>(line.front()) <= 32 ||
                              static_cast<unsigned char>(line.back()) <= 32))
            std::abort();
        int32_t value = 0;
        if (StrToInt32(line, value) && line.empty())
            std::abort();
    }

    // Loading takes eight lines in file order, or none; it stops only at an
    // item line that is no integer.
    Recorder target;
    const bool ok = ApplySettingsLines(lines, target);
    if (lines.size() != SettingsLineCount) {
        if (!ok || target.Next != 0)
            std::abort();
    } else if (ok != (target.Next == SettingsLineCount)) {
        std::abort();
    }

    // Eight integers written back come back as the same integers.
    if (lines.size() == SettingsLineCount) {
        int32_t values[SettingsLineCount] = {};
        bool numbers = true;
        for (std::size_t i = 0; i < lines.size(); ++i)
            numbers = numbers && StrToInt32(lines[i], values[i]);
        if (numbers) {
            std::vector<std::string> written;
            for (std::size_t s = 0; s < 2; ++s) {
                TSemester sem{};
                sem.StartDay = values[4 * s];
                sem.StartMonth = values[4 * s + 1];
                sem.WeeksIndex = values[4 * s + 2];
                sem.FirstWeekIndex = values[4 * s + 3];
                AppendSemesterLines(written, sem);
            }
            const auto back = platform::ReadSettingsLines(platform::SettingsFileBytes(written));
            if (back.size() != SettingsLineCount)
                std::abort();
            for (std::size_t i = 0; i < back.size(); ++i) {
                int32_t value = 0;
                if (!StrToInt32(back[i], value) || value != values[i])
                    std::abort();
            }
        }
    }
    return 0;
}
