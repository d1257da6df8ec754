#pragma once
// The "/adminport <port>" start-up mode: a local server's installer hands the interface its
// administration port, which is stored for the next start; the program then ends at once.

#include <string>
#include <string_view>

class COptions;

// main()'s argc and argv: the arguments after the program name, joined by single blanks.
std::string JoinCommandLine(int argc, const char* const* argv);

// True when the command line selects the mode (it begins with "/adminport ", case-sensitive);
// the port is then stored when it lies in 2-65534 and the saved address is "127.0.0.1"
// exactly. The caller ends the program without a window when this returns true.
bool HandleAdminPortCommandLine(std::string_view commandLine, COptions& options);
