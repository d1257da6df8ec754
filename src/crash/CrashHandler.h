#pragma once
// The fatal-signal handler: on SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT or std::terminate it starts
// the reporter prepared here, hands it a CrashInfo through a socket and waits for it, within
// bounds, before the process ends with the original signal. A reporter that ends without saying
// it is done, or stays silent past a bound, is ended and the text reporter writes the report to
// standard error instead; the crash is never left without a word. Everything it does after start
// is async-signal-safe: no allocation, no locks, only system calls on memory prepared beforehand.

#include <chrono>
#include <string>
#include <vector>

struct CrashHandlerSetup
{
    // The reporter: this program in its reporter mode by default. The handler adds the number of
    // the descriptor on which the reporter reads the CrashInfo as the last argument.
    std::string reporterPath = "/proc/self/exe";
    std::vector<std::string> reporterArguments;
    // The same program's text reporter, started when the first one did not finish; none when empty.
    std::vector<std::string> textReporterArguments;
    // Until the reporter first answers, between two of its signs of life, and in all.
    std::chrono::milliseconds startBound{10'000};
    std::chrono::milliseconds silenceBound{20'000};
    std::chrono::milliseconds totalBound{600'000};
    // How long the reporter's own work may stand still while its heartbeat thread still signs:
    // a window system's start may wait on D-Bus peers, each call up to D-Bus's 25 s timeout (the
    // accessibility bridge makes two in a row).
    std::chrono::milliseconds stallBound{90'000};
};

// Installs the handlers for the calling thread's process (and an alternate signal stack for the
// calling thread, so a stack overflow is reported too). False when the setup does not fit the
// space kept for it.
bool InstallCrashHandler(const CrashHandlerSetup& setup);

// The bytes the reporter sends: a sign of life, and that the crash is dealt with (written,
// declined or shown) so the process may end.
inline constexpr char kReporterAlive = '.';
inline constexpr char kReporterDone = '!';
