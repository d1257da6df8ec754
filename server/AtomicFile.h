#pragma once
// Writes a whole file so that readers see either the old or the new content: a temporary file
// beside it, flushed to disk, then renamed over the old one.

#include <string>
#include <string_view>
#include <sys/types.h>

bool WriteFileAtomically(const std::string& path, std::string_view content, mode_t mode, std::string& error);
// Creates the folder of `path` and its parents when missing.
bool EnsureParentFolder(const std::string& path, std::string& error);
