#pragma once
// File operations of the interface settings: whole-file reads and crash-safe private writes.

#include "platform/AtomicFile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Each function that can fail leaves the errno value of the failure in `*error` when given one.

// The whole content of a regular file, or nullopt; EFBIG when it holds more than maxBytes.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, int* error = nullptr,
                                         std::size_t maxBytes = std::string().max_size());

// Renames `file` to "<name>.damaged-YYYYMMDD-HHMMSS" (local time; "-2", "-3" ... when taken)
// beside it, never over an existing file. Returns the new path.
std::optional<std::filesystem::path> MoveFileAside(const std::filesystem::path& file, int* error = nullptr);

// Creates the folder and its missing parents, each new one with mode 0700.
bool MakePrivateDirectories(const std::filesystem::path& dir, int* error = nullptr);
