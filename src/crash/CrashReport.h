#pragma once
// The text report of a crash: the program, the system, the crashed process, what happened and
// the call stack of every thread.

#include "crash/CallStacks.h"
#include "crash/CrashInfo.h"

#include <string>
#include <vector>

struct SystemFacts
{
    std::string kernel;       // uname: system, release, version, machine
    std::string distribution; // PRETTY_NAME of /etc/os-release
    std::string processor;    // model name
    long processors = 0;
    std::string memoryTotal; // as /proc/meminfo says, e.g. "16314104 kB"
    std::string memoryFree;
    std::string memoryAvailable;
};

struct ProcessFactsForReport
{
    std::string executable;
    std::string virtualSize;  // VmSize
    std::string virtualPeak;  // VmPeak
    std::string resident;     // VmRSS
    std::string residentPeak; // VmHWM
    std::string threads;
};

SystemFacts ReadSystemFacts();
ProcessFactsForReport ReadProcessFactsForReport(pid_t pid);

// The value of `key` in text of "key: value" (or "KEY=value") lines, trimmed and unquoted.
std::string FindKeyValue(const std::string& text, const std::string& key, char separator);

struct CrashReportContent
{
    std::string programVersion;
    std::string time; // local time of the crash, "2026-12-20 09:05:59"
    CrashInfo info;
    SystemFacts system;
    ProcessFactsForReport process;
    std::vector<ThreadStack> stacks;
    std::string stackError;
};

std::string FormatCrashReport(const CrashReportContent& content);
