#pragma once
// Where the export commands put their text: standard output, or a file that is replaced whole.

#include <functional>
#include <string>
#include <string_view>

// Writes `text` to standard output for "-", else replaces the file atomically (through a symbolic
// link to its target) and clears the temporaries an earlier export killed mid-write left beside
// it. Throws CliFailure with the system's reason when the file cannot be written.
void WriteExportFile(const std::string& path, const std::string& text);

// The same for text made piece by piece: `produce` hands each piece to the sink and returns false
// to give up (a file then stays as it was; what went to standard output stays there). Throws
// CliFailure with the system's reason when a piece cannot be written; returns what produce did.
bool WriteExportPieces(const std::string& path,
                       const std::function<bool(const std::function<bool(std::string_view)>& sink)>& produce);
