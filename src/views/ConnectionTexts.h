#pragma once
// Cell texts of the connection list that are built from numbers.

#include <cstdint>
#include <string>

// The connection ID as the ID column shows it: at least six digits, zero-padded.
std::string ConnectionIdText(std::int32_t id);

// "<grouped bytes> 字节 (<percent>%)", or without the percentage when the size is unknown
// (-1) or zero.
std::string ProgressText(std::int64_t offset, std::int64_t totalSize);

// Bytes, KB or MB per second with one decimal.
std::string SpeedText(std::uint32_t bytesPerSecond);
