#pragma once
// The files the shell tool reads (password files, import files): regular files only, of a
// bounded size, and a refusal that says why. A FIFO, a device or a folder is refused at once
// instead of blocking or reading without end.

#include <cstddef>
#include <optional>
#include <string>

// The largest import file: far above the text of the largest accounts block (65,535 groups and
// 65,535 users with every field), so that only files no block can carry are refused unread.
inline constexpr std::size_t kMaxImportFileBytes = std::size_t{256} << 20;
// The largest password file: its first line is the password.
inline constexpr std::size_t kMaxPasswordFileBytes = std::size_t{64} << 10;

// The whole content of the file; nullopt with the reason (the system's, or why the file is not
// taken) in `reason`.
std::optional<std::string> ReadInputFile(const std::string& path, std::size_t maxBytes, std::string& reason);

// The system's words for an errno value, the REASON in "无法读取 FILE: REASON".
std::string SystemReason(int error);
