#pragma once
// Shared by the crash process tests: a private folder, file reading, the ptrace rights a
// core file needs.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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
