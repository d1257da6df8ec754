/*
 * Turns the stacks of an already stopped process into symbolised frames, using libdwfl from
 * outside. ReadCallStacks reports the modules, attaches, and lets dwfl_getthreads drive two nested
 * callbacks: OnThread appends an entry and OnFrame fills the newest one. Names and the
 * crashed-first order are added after the walk. A failure to set up goes to the caller's error
 * string with an empty result, while a failure inside one stack stays in that thread's own entry.
 */
#include "crash/CallStacks.h"

#include "crash/TextFiles.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <elfutils/libdwfl.h>
#include <fstream>
#include <memory>

namespace {

// Caps deep recursion and damaged stacks that loop; reaching it ends the walk without recording an
// error.
constexpr int kMaxFrames = 256;

struct WalkState
{
    Dwfl* dwfl = nullptr;
    std::vector<ThreadStack>* stacks = nullptr;
};

std::string ThreadName(pid_t pid, pid_t tid)
{
    std::ifstream comm("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

StackFrame Describe(Dwfl* dwfl, Dwarf_Addr pc, bool activation)
{
    StackFrame frame;
    frame.pc = pc;
    // A return address points after the call; look up the call itself.
    const Dwarf_Addr lookup = activation ? pc : pc - 1;
    Dwfl_Module* module = dwfl_addrmodule(dwfl, lookup);
    // An address outside the reported modules, such as generated code or a wild jump, keeps only
    // its pc.
    if (module == nullptr) {
        return frame;
    }
    if (const char* name =
            dwfl_module_info(module, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)) {
        frame.module = name;
    }
    GElf_Off offset = 0;
    GElf_Sym symbol{};
    if (const char* name =
            dwfl_module_addrinfo(module, lookup, &offset, &symbol, nullptr, nullptr, nullptr)) {
        // The offset is counted from the lookup address, so a return to function+0x20 is shown as
        // +0x1f.
        frame.function = Demangle(name);
        frame.offset = offset;
    }
    if (Dwfl_Line* line = dwfl_module_getsrc(module, lookup)) {
        int lineNumber = 0;
        if (const char* file = dwfl_lineinfo(line, nullptr, &lineNumber, nullptr, nullptr, nullptr)) {
            frame.file = file;
            frame.line = lineNumber;
        }
    }
    return frame;
}

int OnFrame(Dwfl_Frame* frame, void* argument)
{
    auto* state = static_cast<WalkState*>(argument);
    // OnThread pushed this entry just before starting the walk, so the last element is the current
    // thread.
    ThreadStack& stack = state->stacks->back();
    Dwarf_Addr pc = 0;
    bool activation = false;
    if (!dwfl_frame_pc(frame, &pc, &activation)) {
        stack.error = dwfl_errmsg(-1);
        return DWARF_CB_ABORT;
    }
    stack.frames.push_back(Describe(state->dwfl, pc, activation));
    return stack.frames.size() >= kMaxFrames ? DWARF_CB_ABORT : DWARF_CB_OK;
}

int OnThread(Dwfl_Thread* thread, void* argument)
{
    auto* state = static_cast<WalkState*>(argument);
    ThreadStack stack;
    stack.tid = dwfl_thread_tid(thread);
    state->stacks->push_back(std::move(stack));
    // A nonzero result can also mean that OnFrame recorded an error or hit the cap; only the
    // remaining case has to ask libdwfl for a code.
    if (dwfl_thread_getframes(thread, OnFrame, state) != 0 && state->stacks->back().error.empty() &&
        state->stacks->back().frames.size() < kMaxFrames) {
        // The usual end of a walk: a frame without a caller.
        const int code = dwfl_errno();
        if (code != 0) {
            state->stacks->back().error = dwfl_errmsg(code);
        }
    }
    // Going on after a failed walk keeps one bad stack from hiding the remaining threads.
    return DWARF_CB_OK;
}

} // namespace

std::vector<ThreadStack> ReadCallStacks(pid_t pid, pid_t crashedThread, std::string& error)
{
    std::vector<ThreadStack> stacks;
    char* debugInfoPath = nullptr;
    // libdwfl keeps a pointer to this table, so it is declared before the handle and outlives it.
    const Dwfl_Callbacks callbacks = {dwfl_linux_proc_find_elf, dwfl_standard_find_debuginfo, nullptr,
                                      &debugInfoPath};
    std::unique_ptr<Dwfl, void (*)(Dwfl*)> dwfl(dwfl_begin(&callbacks), dwfl_end);
    if (!dwfl) {
        error = dwfl_errmsg(-1);
        return stacks;
    }
    if (dwfl_linux_proc_report(dwfl.get(), pid) != 0 || dwfl_report_end(dwfl.get(), nullptr, nullptr) != 0) {
        error = "无法读取进程的模块: " + std::string(dwfl_errmsg(-1));
        return stacks;
    }
    // The last argument tells libdwfl that the threads are already stopped under ptrace, so it
    // does not attach to them itself.
    if (dwfl_linux_proc_attach(dwfl.get(), pid, true) != 0) {
        error = "无法附加到进程: " + std::string(dwfl_errmsg(-1));
        return stacks;
    }
    WalkState state{dwfl.get(), &stacks};
    dwfl_getthreads(dwfl.get(), OnThread, &state);
    for (ThreadStack& stack : stacks) {
        stack.name = ThreadName(pid, stack.tid);
    }
    // With threads 10, 11, 12 and crashed thread 12 the result is 12, 10, 11; an unknown id
    // changes nothing.
    std::stable_partition(stacks.begin(), stacks.end(),
                          [crashedThread](const ThreadStack& stack) { return stack.tid == crashedThread; });
    return stacks;
}

std::string FormatFrame(std::size_t index, const StackFrame& frame)
{
    char head[64];
    std::snprintf(head, sizeof head, "#%-3zu 0x%016" PRIx64 " in ", index, frame.pc);
    std::string text = head;
    if (frame.function.empty()) {
        text += "??";
    } else {
        text += frame.function;
        if (frame.offset != 0) {
            char offset[32];
            std::snprintf(offset, sizeof offset, "+0x%" PRIx64, frame.offset);
            text += offset;
        }
    }
    if (!frame.file.empty()) {
        text += " at " + frame.file + ":" + std::to_string(frame.line);
    }
    if (!frame.module.empty()) {
        const auto slash = frame.module.rfind('/');
        text += " (" + (slash == std::string::npos ? frame.module : frame.module.substr(slash + 1)) + ")";
    }
    return text;
}
