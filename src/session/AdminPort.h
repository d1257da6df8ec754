#pragma once
// The "/adminport <port>" start-up mode: a local server's installer hands the interface its
// administration port, which is stored for the next start; the program then ends at once.

#include <string>
#include <string_view>

class COptions;

// main()'s argc and argv: the arguments after the program name, joined by single blanks.
std::string JoinCommandLine(int argc, const char* const* argv);

enum class AdminPortResult {
    NotThisMode,    // the line does not begin with "/adminport " (case-sensitive): start normally
    Stored,         // the port lies in 2-65534 and the saved address is "127.0.0.1" exactly
    NotLocalServer, // a good port, not stored: the saved server is another one
    BadPort,        // the number read (as atoi reads it) is outside 2-65534; nothing stored
};

// Every result but NotThisMode ends the program without a window.
AdminPortResult HandleAdminPortCommandLine(std::string_view commandLine, COptions& options);
