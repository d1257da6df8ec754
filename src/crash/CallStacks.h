#pragma once
// Symbolised call stacks of every thread of a stopped process, read with elfutils' libdwfl from
// outside the process: function, module, and source file and line where debug information has them.

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

struct StackFrame
{
    std::uint64_t pc = 0;
    std::string function; // demangled; empty when unknown
    std::uint64_t offset = 0;
    std::string module;
    std::string file;
    int line = 0;
};

struct ThreadStack
{
    pid_t tid = 0;
    std::string name;
    std::vector<StackFrame> frames;
    std::string error; // why the walk ended early, if it did
};

// The process's threads must be stopped by the caller (CProcessStop). `crashedThread` comes first.
std::vector<ThreadStack> ReadCallStacks(pid_t pid, pid_t crashedThread, std::string& error);

// "#3  0x0000555555554a2b in Function() at src/File.cpp:12 (module)"
std::string FormatFrame(std::size_t index, const StackFrame& frame);
