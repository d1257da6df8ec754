/*
 * Turns a test variable into a real crash of the calling thread. CrashTriggerFromEnvironment
 * parses the variable on its first call and keeps the answer for later ones, and FireCrashTrigger
 * runs the matching crash function. The bus, arithmetic and illegal-instruction crashes first try
 * to provoke the fault itself and raise the signal only if execution gets past that.
 */
#include "crash/CrashTrigger.h"

#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>

// The crashes are the processor's own faults, so the sanitizers must not turn them into reports.
#define QUARROW_CRASH_SITE __attribute__((noinline, no_sanitize("address", "undefined")))

namespace {

QUARROW_CRASH_SITE void CrashBySegmentationFault()
{
    // Both volatiles matter: the pointer is read at run time, so the compiler cannot build on a
    // known null, and the store cannot be dropped.
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}

QUARROW_CRASH_SITE void CrashByBusError()
{
    // A page of a file that has no bytes: touching it is a bus error.
    const int file = memfd_create("quarrow-crash-test", 0);
    auto* page =
        static_cast<volatile char*>(mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0));
    if (page != MAP_FAILED) {
        page[0] = 1;
    }
    // Reached when the mapping failed, for instance because memfd_create returned -1.
    std::raise(SIGBUS);
}

QUARROW_CRASH_SITE void CrashByFloatingPointError()
{
    // volatile keeps the division from being folded or dropped at compile time.
    volatile int numerator = 1;
    volatile int denominator = 0;
    volatile int quotient = numerator / denominator;
    (void)quotient;
    // Some processors, such as 64-bit ARM, give a quotient for an integer division by zero instead
    // of trapping.
    std::raise(SIGFPE);
}

QUARROW_CRASH_SITE void CrashByIllegalInstruction()
{
#if defined(__x86_64__) || defined(__i386__)
    __asm__ volatile("ud2");
#endif
    std::raise(SIGILL);
}

QUARROW_CRASH_SITE void CrashByAbort()
{
    std::abort();
}

QUARROW_CRASH_SITE void ThrowTestException()
{
    throw std::runtime_error("为测试而抛出的异常");
}

// noexcept keeps this frame on the stack when std::terminate runs.
QUARROW_CRASH_SITE void CrashByUnhandledException() noexcept
{
    ThrowTestException();
}

} // namespace

std::optional<CrashTrigger> ParseCrashTrigger(std::string_view name)
{
    if (name == "segv")
        return CrashTrigger::SegmentationFault;
    if (name == "bus")
        return CrashTrigger::BusError;
    if (name == "fpe")
        return CrashTrigger::FloatingPointError;
    if (name == "ill")
        return CrashTrigger::IllegalInstruction;
    if (name == "abort")
        return CrashTrigger::Abort;
    if (name == "exception")
        return CrashTrigger::UnhandledException;
    // The match is exact, so "SEGV" or an empty value asks for no crash.
    return std::nullopt;
}

std::optional<CrashTrigger> CrashTriggerFromEnvironment()
{
    static const std::optional<CrashTrigger> trigger = []() -> std::optional<CrashTrigger> {
        if (!CrashTestSeamsEnabled()) {
            return std::nullopt;
        }
        const char* name = std::getenv(kCrashTestVariable);
        return name != nullptr ? ParseCrashTrigger(name) : std::nullopt;
    }();
    return trigger;
}

void FireCrashTrigger(CrashTrigger trigger)
{
    switch (trigger) {
    case CrashTrigger::SegmentationFault:
        CrashBySegmentationFault();
        break;
    case CrashTrigger::BusError:
        CrashByBusError();
        break;
    case CrashTrigger::FloatingPointError:
        CrashByFloatingPointError();
        break;
    case CrashTrigger::IllegalInstruction:
        CrashByIllegalInstruction();
        break;
    case CrashTrigger::Abort:
        CrashByAbort();
        break;
    case CrashTrigger::UnhandledException:
        CrashByUnhandledException();
        break;
    }
    // Keeps the noreturn promise when a raised signal is blocked or ignored and the crash function
    // returns, or when the value matches no case.
    std::abort();
}
