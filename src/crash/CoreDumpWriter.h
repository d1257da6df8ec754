#pragma once
// Writes an ELF core file of a stopped process from outside it: the registers of every thread
// (ptrace), the memory (/proc/PID/mem) and the notes a debugger needs (process, signal, auxiliary
// vector, mapped files), so that `gdb PROGRAM CORE` shows where the process crashed.

#include "crash/CrashInfo.h"
#include "crash/ProcessStop.h"

#include <string>

// `fd` is an open, empty file. The crashed thread's registers come first. False with `error`
// when the dump could not be written whole.
bool WriteCoreDump(const CProcessStop& stopped, const CrashInfo& info, int fd, std::string& error);
