#pragma once
// Deliberate crashes for the process tests. Only builds made with QUARROW_CRASH_TEST_TRIGGER read
// the environment variable that asks for one; in every other build there is no way to reach them.

#include <optional>
#include <string_view>

enum class CrashTrigger {
    SegmentationFault,
    BusError,
    FloatingPointError,
    IllegalInstruction,
    Abort,
    UnhandledException
};

// The variable tests set, e.g. QUARROW_CRASH_TEST=segv.
inline constexpr const char* kCrashTestVariable = "QUARROW_CRASH_TEST";

// "segv", "bus", "fpe", "ill", "abort", "exception".
std::optional<CrashTrigger> ParseCrashTrigger(std::string_view name);

// The trigger the environment asks for; always nothing unless test builds. Reads it once.
std::optional<CrashTrigger> CrashTriggerFromEnvironment();

// Crashes the calling thread the way asked.
[[noreturn]] void FireCrashTrigger(CrashTrigger trigger);

// True in builds that honour the test variables.
bool CrashTestSeamsEnabled();
