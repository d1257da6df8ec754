/*
 * Receives the crash record on the reporter's side and turns it into one line of text.
 * ReadCrashInfo gathers the raw bytes of a CrashInfo under a single deadline and accepts them only
 * with the right magic. DescribeCrash then takes either the std::terminate branch or the signal
 * branch, which joins SignalName with SignalCause. Nothing here keeps state between calls.
 */
#include "crash/CrashInfo.h"

#include "crash/TextFiles.h"
#include "platform/Translate.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <cxxabi.h>
#include <memory>
#include <poll.h>
#include <time.h>
#include <unistd.h>

namespace {

// Monotonic, so a change of the wall clock cannot stretch or shorten a deadline.
long long MillisecondsNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The array may be full to its last byte with no terminator, so the scan stops at size.
std::string Terminated(const char* text, std::size_t size)
{
    return std::string(text, strnlen(text, size));
}

std::string SignalCause(const CrashInfo& info)
{
    char address[32];
    std::snprintf(address, sizeof address, "0x%llx", static_cast<unsigned long long>(info.faultAddress));
    // Signals sent by a process are settled first: they carry a sender and no fault address, so a
    // SIGSEGV from kill() is not described as a bad memory access.
    if (info.code == SI_USER || info.code == SI_TKILL || info.code == SI_QUEUE) {
        return info.senderPid == info.pid
                   ? Translate("CrashInfo", "由进程自身发出，如 abort()")
                   : FillText(Translate("CrashInfo", "由进程 %1 发送"), {std::to_string(info.senderPid)});
    }
    switch (info.signal) {
    case SIGSEGV:
        return FillText(info.code == SEGV_ACCERR ? Translate("CrashInfo", "无权访问地址 %1")
                                                 : Translate("CrashInfo", "访问了无效地址 %1"),
                        {address});
    case SIGBUS:
        return FillText(Translate("CrashInfo", "总线错误，地址 %1"), {address});
    case SIGFPE:
        return FillText(info.code == FPE_INTDIV ? Translate("CrashInfo", "整数除以零，指令地址 %1")
                                                : Translate("CrashInfo", "算术错误，指令地址 %1"),
                        {address});
    case SIGILL:
        return FillText(Translate("CrashInfo", "非法指令，地址 %1"), {address});
    // No known cause gives an empty string, and DescribeCrash then leaves out the parentheses.
    default:
        return {};
    }
}

} // namespace

std::optional<CrashInfo> ReadCrashInfo(int fd, std::chrono::milliseconds bound)
{
    CrashInfo info;
    auto* bytes = reinterpret_cast<char*>(&info);
    std::size_t have = 0;
    const long long deadline = MillisecondsNow() + bound.count();
    while (have < sizeof info) {
        pollfd wait{fd, POLLIN, 0};
        const long long left = deadline - MillisecondsNow();
        // The time left is worked out anew each round, so partial reads and interruptions share
        // one bound: with 5000 ms allowed and 1200 gone, poll waits 3800. At zero it still picks
        // up bytes already there.
        const int ready = poll(&wait, 1, static_cast<int>(left > 0 ? left : 0));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return std::nullopt;
        }
        const ssize_t got = read(fd, bytes + have, sizeof info - have);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Zero means the sender closed its end before the record was whole.
        if (got <= 0) {
            return std::nullopt;
        }
        have += static_cast<std::size_t>(got);
    }
    if (info.magic != CrashInfo::kMagic) {
        return std::nullopt;
    }
    return info;
}

std::string SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal " + std::to_string(signal);
    }
}

std::string DescribeCrash(const CrashInfo& info)
{
    if (info.fromTerminate != 0) {
        if (info.exceptionType[0] == '\0') {
            return Translate("CrashInfo", "std::terminate 被调用，没有活动的异常");
        }
        std::string text =
            FillText(Translate("CrashInfo", "未处理的异常 %1"),
                     {Demangle(Terminated(info.exceptionType, sizeof info.exceptionType).c_str())});
        const std::string what = Terminated(info.exceptionWhat, sizeof info.exceptionWhat);
        if (!what.empty()) {
            text += ": " + what;
        }
        return text;
    }
    // SIGSEGV with SEGV_MAPERR at address 0, for example, reads "信号 SIGSEGV (访问了无效地址 0x0)" when
    // untranslated.
    std::string text = FillText(Translate("CrashInfo", "信号 %1"), {SignalName(info.signal)});
    const std::string cause = SignalCause(info);
    if (!cause.empty()) {
        text += " (" + cause + ")";
    }
    return text;
}
