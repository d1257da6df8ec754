#pragma once
// What the command line asks for before any window: the "/adminport" mode, --help, --version,
// and the refusal of options the program does not know.

#include <optional>

class COptions;

// The exit code when the program ends here; nullopt when the window is to open. Output goes to
// stdout for help and version, to stderr for errors (exit code 2) and notes.
std::optional<int> HandleCommandLine(int argc, const char* const* argv, COptions& options);
