#pragma once
// What the command line asks for before any window: the "/adminport" mode, --help, --version,
// and the refusal of options the program does not know.

#include "platform/qt/InterfaceLanguage.h"

#include <optional>

class COptions;

// What the command line chose for the window about to open.
struct t_commandlinechoices
{
    // --language: for this run only; the remembered choice stays as it is.
    std::optional<InterfaceLanguage> language;
};

// The exit code when the program ends here; nullopt when the window is to open. Output goes to
// stdout for help and version, to stderr for errors (exit code 2) and notes.
std::optional<int> HandleCommandLine(int argc, const char* const* argv, COptions& options,
                                     t_commandlinechoices& choices);
