#pragma once
// Where the export commands put their text: standard output, or a file that is replaced whole.

#include <string>

// Writes `text` to standard output for "-", else replaces the file atomically (through a symbolic
// link to its target) and clears the temporaries an earlier export killed mid-write left beside
// it. Throws CliFailure with the system's reason when the file cannot be written.
void WriteExportFile(const std::string& path, const std::string& text);
