#pragma once
// File operations of the interface settings: whole-file reads and crash-safe private writes.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Each function that can fail leaves the errno value of the failure in `*error` when given one.

// The whole content of a regular file, or nullopt.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, int* error = nullptr);

// Replaces `target` with `bytes` through a temporary file beside it (mode 0600) that is synced
// and renamed over the target, so the target holds either the old or the new content. Writes
// through a symbolic link to the file it names. False, with the target untouched, on any error.
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes, int* error = nullptr);

// Creates `target` (mode 0600) holding `bytes`, complete or not at all; false when it already
// exists or on any error.
bool CreateFileExclusively(const std::filesystem::path& target, std::string_view bytes, int* error = nullptr);

// Renames `file` to "<name>.damaged-YYYYMMDD-HHMMSS" (local time; "-2", "-3" ... when taken)
// beside it, never over an existing file. Returns the new path.
std::optional<std::filesystem::path> MoveFileAside(const std::filesystem::path& file, int* error = nullptr);

// Creates the folder and its missing parents, each new one with mode 0700.
bool MakePrivateDirectories(const std::filesystem::path& dir, int* error = nullptr);
