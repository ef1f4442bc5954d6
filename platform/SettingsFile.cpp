#include "SettingsFile.h"

#include "Cp1251.h"

namespace platform {

namespace {

void AppendUtf8(std::string& out, char16_t c)  // c < 0x10000, no surrogates in the table
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

constexpr int32_t kShortestSemester = 17;  // weeks of item 0; items 1 and 2 add one each

}  // namespace

int32_t WeeksOfItem(int32_t item)
{
    return item >= 0 && item <= 2 ? kShortestSemester + item : 0;
}

int32_t FirstWeekOfItem(int32_t item)
{
    return item >= 0 && item <= 1 ? 1 + item : 0;
}

std::string Cp1251ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80)
            out += ch;
        else
            AppendUtf8(out, Cp1251ToUnicode(b));
    }
    return out;
}

std::vector<std::string> ReadSettingsLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    for (const std::string_view line : SplitTextLines(bytes).Lines)
        lines.push_back(Cp1251ToUtf8(TrimLine(line)));
    return lines;
}

bool ApplySettingsLines(const std::vector<std::string>& lines, SettingsTarget& target)
{
    if (lines.size() != SettingsLineCount)
        return true;
    for (std::size_t i = 0; i < SettingsLineCount; ++i) {
        const int semester = SemesterOfLine(i);
        const SemesterField field = FieldOfLine(i);
        if (field == SemesterField::StartDay || field == SemesterField::StartMonth) {
            target.SetText(semester, field, lines[i]);
            continue;
        }
        int32_t item = 0;
        if (!StrToInt32(lines[i], item))
            return false;
        target.SetItem(semester, field, item);
    }
    return true;
}

void AppendSemesterLines(std::vector<std::string>& lines, const TSemester& sem)
{
    for (const int32_t value : {sem.StartDay, sem.StartMonth, sem.WeeksIndex, sem.FirstWeekIndex})
        lines.push_back(IntToStr(value));
}

std::string SettingsFileBytes(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

}  // namespace platform
