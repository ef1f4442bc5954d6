// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SettingsFile.h"

#include <QByteArray>
#include <QString>

#include "platform/Cp1251.h"
#include "platform/Files.h"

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

}  // namespace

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

std::string SettingsFileBytes(const std::vector<std::string>& lines)
{
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

std::optional<std::vector<std::string>> ReadSettingsFile(const std::string& path)
{
    FileSnapshot unused;
    return ReadSettingsFile(path, unused);
}

std::optional<std::vector<std::string>> ReadSettingsFile(const std::string& path, FileSnapshot& snapshot)
{
    const QString fileName = QString::fromStdString(path);
    if (!FileExists(fileName)) {
        snapshot = FileSnapshot::Absent();
        return std::vector<std::string>{};
    }
    QByteArray data;
    if (!ReadWholeFile(fileName, data, SettingsFileMaxBytes))
        return std::nullopt;
    snapshot = FileSnapshot::Loaded(data);
    return ReadSettingsLines(std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
}

}  // namespace platform
