#pragma once
// What the crashed process tells its reporter: one fixed-size record written by the fatal-signal
// handler (no allocation there) and read by the reporter, which is the same program.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

struct CrashInfo
{
    static constexpr std::uint32_t kMagic = 0x51435232; // "QCR2"
    std::uint32_t magic = kMagic;
    std::int32_t signal = 0;
    std::int32_t code = 0;          // si_code
    std::int32_t senderPid = 0;     // for a signal sent by a process
    std::uint64_t faultAddress = 0; // for SIGSEGV, SIGBUS, SIGFPE, SIGILL raised by the processor
    std::int32_t pid = 0;
    std::int32_t tid = 0;           // the thread that crashed
    std::int32_t fromTerminate = 0; // 1: std::terminate (an unhandled exception), not a signal
    // The handler's bounds the reporter keeps to: silence between two signs of life, and how long
    // its own work may stand still while a thread of it still signs.
    std::int32_t silenceBoundMs = 0;
    std::int32_t stallBoundMs = 0;
    char exceptionType[256] = {}; // mangled type name, empty when none was active
    char exceptionWhat[2048] = {};
};

// Reads one record from `fd` within `bound`; nothing when it does not come whole or is not ours.
std::optional<CrashInfo> ReadCrashInfo(int fd, std::chrono::milliseconds bound);

// "SIGSEGV", "SIGABRT" ... or "signal 42".
std::string SignalName(int signal);

// One line saying what happened, in the program's language: the signal with its cause, or the
// unhandled exception's type (demangled) and what().
std::string DescribeCrash(const CrashInfo& info);
