#pragma once
// The program's version line: first line of the log and of the about box.

#include "views/ProgramRelease.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr const char* kProductName = "Quarrow Server";

// The four parts of a file version, as the high (ms) and low (ls) 32 bits.
struct FileVersion
{
    std::uint32_t ms = 0;
    std::uint32_t ls = 0;
};

// The project's version: 0.9.33 is ms 0.9, ls 33.0.
inline constexpr FileVersion kProgramFileVersion{(kReleaseMajor << 16) | kReleaseMinor, kReleasePatch << 16};

// Empty when the version is not known.
std::string VersionText(std::string_view productName, std::optional<FileVersion> version);

// "Quarrow Server v0.9.33 beta".
std::string ProgramVersionText();
