// Feeds arbitrary bytes to the settings file reader, and the lines it gives
// to the number conversion that loading applies to them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "MainData.h"
#include "SettingsFile.h"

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
    return 0;
}
