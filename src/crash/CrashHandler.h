#pragma once
// The fatal-signal handler: on SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT or std::terminate it starts
// the reporter prepared here, hands it a CrashInfo through a socket and waits for it, within
// bounds, before the process ends with the original signal. Everything it does after start is
// async-signal-safe: no allocation, no locks, only system calls on memory prepared beforehand.

#include <chrono>
#include <string>
#include <vector>

struct CrashHandlerSetup
{
    // The reporter: this program in its reporter mode by default. The handler adds the number of
    // the descriptor on which the reporter reads the CrashInfo as the last argument.
    std::string reporterPath = "/proc/self/exe";
    std::vector<std::string> reporterArguments;
    // Until the reporter first answers, between two of its signs of life, and in all.
    std::chrono::milliseconds startBound{10'000};
    std::chrono::milliseconds silenceBound{20'000};
    std::chrono::milliseconds totalBound{600'000};
};

// Installs the handlers for the calling thread's process (and an alternate signal stack for the
// calling thread, so a stack overflow is reported too). False when the setup does not fit the
// space kept for it.
bool InstallCrashHandler(const CrashHandlerSetup& setup);

// The byte the reporter sends while it is alive; the handler only counts bytes.
inline constexpr char kReporterAlive = '.';
