#pragma once
// Shared by the crash process tests: a private folder, file reading, the ptrace rights a
// core file needs, a program's readiness for a signal from outside.

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/types.h>
#include <thread>

class CScratchFolder
{
public:
    CScratchFolder()
    {
        char pattern[] = "/tmp/quarrow-crash-XXXXXX";
        m_path = mkdtemp(pattern);
    }
    ~CScratchFolder() { std::filesystem::remove_all(m_path); }
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// Through the stream buffer in bulk: a character iterator, compiled without optimisation in the
// sanitizer build, took a minute for a core file.
inline std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return std::move(bytes).str();
}

// Yama's ptrace_scope 3 forbids tracing altogether; 2 leaves it to administrators. 0 and 1 (or
// no Yama) let the reporter trace the parent that allowed it.
inline bool TracingAllowed()
{
    std::ifstream scope("/proc/sys/kernel/yama/ptrace_scope");
    int value = 0;
    return !(scope >> value) || value <= 1;
}

inline bool HasSignalHandler(pid_t pid, int signal)
{
    const std::string status = ReadWholeFile("/proc/" + std::to_string(pid) + "/status");
    const auto at = status.find("SigCgt:");
    return at != std::string::npos && (std::stoull(status.substr(at + 7), nullptr, 16) >> (signal - 1)) & 1;
}

// The process sleeps (in its event loop, waiting for input) at `samples` looks in a row, 20 ms
// apart. Before that a signal may land in start-up code without unwind tables.
inline bool IsIdle(pid_t pid, int samples)
{
    for (int i = 0; i < samples; ++i) {
        const std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
        const std::size_t afterName = stat.rfind(')');
        if (afterName == std::string::npos || afterName + 2 >= stat.size() || stat[afterName + 2] != 'S') {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Until the program has its crash handler, has loaded the window system's plug-in (e.g.
// "libqxcb") and sleeps, or the bound passes.
inline void WaitUntilIdleWithItsWindowSystem(pid_t pid, const std::string& plugin,
                                             std::chrono::milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    const auto loaded = [&] {
        return ReadWholeFile("/proc/" + std::to_string(pid) + "/maps").find(plugin) != std::string::npos;
    };
    while (!(HasSignalHandler(pid, SIGSEGV) && loaded() && IsIdle(pid, 10)) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
