// The log widget reads back what the log writer produced; it must never misbehave on any bytes.
#include "views/RtfLogReader.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    RtfDocument doc = ReadRtfLog(std::string_view(reinterpret_cast<const char*>(data), size));
    std::size_t total = 0;
    for (const RtfRun& run : doc.runs) {
        total += run.text.size();
    }
    return total > size ? 1 : 0;
}
