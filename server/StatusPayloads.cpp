/*
 * Lays out message payloads byte by byte; log text is appended without a length or terminator, so
 * it has to come last and runs to the payload's end.
 */
#include "StatusPayloads.h"

#include "ByteWriter.h"

namespace payload {

std::string LogLine(std::uint8_t type, std::string_view text)
{
    ByteWriter w;
    w.U8(type).Raw(text);
    return w.Take();
}

std::string TimestampedLogLine(std::uint8_t type, std::uint64_t fileTime, std::string_view text)
{
    ByteWriter w;
    w.U8(type).LE32(static_cast<std::uint32_t>(fileTime >> 32)).LE32(static_cast<std::uint32_t>(fileTime));
    w.Raw(text);
    return w.Take();
}

std::uint64_t LocalFileTime(std::time_t when)
{
    // Seconds between 1601-01-01 and 1970-01-01.
    constexpr std::int64_t kEpochOffset = 11644473600LL;
    std::tm local{};
    localtime_r(&when, &local);
    // The interface shows the stamp as it stands, so it carries the local wall-clock time.
    const std::int64_t seconds = static_cast<std::int64_t>(when) + local.tm_gmtoff + kEpochOffset;
    // FILETIME counts steps of 100 ns, ten million to the second. For `when` 0 in a zone one hour
    // ahead of UTC, seconds is 11644477200 and the result 116444772000000000.
    return static_cast<std::uint64_t>(seconds) * 10000000ULL;
}

std::string StateWord(std::uint16_t state)
{
    ByteWriter w;
    w.BE16(state);
    return w.Take();
}

std::string TransferCount(bool sentByServer, std::int32_t bytes)
{
    ByteWriter w;
    w.U8(sentByServer ? kTransferSentByServer : kTransferReceivedByServer)
        .LE32(static_cast<std::uint32_t>(bytes));
    return w.Take();
}

} // namespace payload
