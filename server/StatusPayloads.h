#pragma once
// Payloads of the log, state and transfer-count messages.

#include "protocol/AdminProtocol.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace payload {

std::string LogLine(std::uint8_t type, std::string_view text);
// Text with a "-" where the interface inserts the date and time of `when` (Windows FILETIME,
// written high half first, each half little-endian).
std::string TimestampedLogLine(std::uint8_t type, std::uint64_t fileTime, std::string_view text);
// A local calendar time as the FILETIME count the interface reads without any zone adjustment.
std::uint64_t LocalFileTime(std::time_t when);
std::string StateWord(std::uint16_t state);
// direction 0: bytes received by the server; 1: bytes sent.
std::string TransferCount(bool sentByServer, std::int32_t bytes);

} // namespace payload
