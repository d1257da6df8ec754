// Log lines of any content and type go through the log writer in bursts and timer flushes; what
// it writes must read back without harm, with every colour from the header's table.
#include "views/RtfLogReader.h"
#include "views/StatusLogWriter.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::int64_t now = 0;
    CStatusLogWriter writer(BuildStatusHeader("Noto Sans", -12, 96), [&now] { return now; });
    std::string written;
    const RtfDocument header = ReadRtfLog(writer.Header() + "}");
    std::size_t pos = 0;
    // Each line: a control byte (type in the low bits, a clock step or a flush in the high
    // ones), a length byte, then the text.
    while (pos + 2 <= size) {
        const std::uint8_t control = data[pos];
        const std::size_t length = data[pos + 1];
        pos += 2;
        const std::size_t take = length < size - pos ? length : size - pos;
        std::string text(reinterpret_cast<const char*>(data + pos), take);
        pos += take;
        written += writer.Rtf(writer.AddLine(text, control & 0x07));
        now += (control >> 3) * 20;
        if ((control & 0x80) != 0) {
            written += writer.Rtf(writer.OnFlushTimer());
        }
        if (writer.PendingUnits() > static_cast<std::size_t>(kStatusLogTextLimit)) {
            std::abort();
        }
    }
    written += writer.Rtf(writer.OnFlushTimer());
    if (writer.PendingCount() != 0) {
        std::abort();
    }
    const RtfDocument doc = ReadRtfLog(written);
    for (const RtfRun& run : doc.runs) {
        if (run.colourIndex < 0 || run.colourIndex > 16) {
            std::abort();
        }
    }
    if (header.colours.size() != 17) {
        std::abort();
    }
    (void)writer.Clear();
    // What the log shows of any text: one paragraph, within the display limit.
    const std::string shown = ShownLogText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (Utf16Length(shown) > kStatusLogLineLimit + 40 || shown.find_first_of("\r\n") != std::string::npos) {
        std::abort();
    }
    return 0;
}
