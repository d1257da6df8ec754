/*
 * Gathers the facts for a crash report and lays them out as text. The fact readers load small text
 * files, most of them under /proc, and pick values out with FindKeyValue; a value that is not
 * found stays an empty string. FormatCrashReport then builds one string from the content handed to
 * it and shows an empty fact as 未知 through OrUnknown. The process facts come from /proc/PID, so
 * they must be read while the crashed process still exists.
 */
#include "crash/CrashReport.h"

#include "crash/TextFiles.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

// Strips blanks and both kinds of quotes from the ends only, so " \"Some Linux 1\"" becomes Some
// Linux 1 with its inner spaces kept.
std::string Trim(std::string text)
{
    const auto first = text.find_first_not_of(" \t\"'");
    const auto last = text.find_last_not_of(" \t\"'\r");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

std::string OrUnknown(const std::string& text)
{
    return text.empty() ? "未知" : text;
}

} // namespace

std::string FindKeyValue(const std::string& text, const std::string& key, char separator)
{
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Splitting at the first separator leaves later ones in the value: with '=', the line
        // A=b=c gives the key A and the value b=c.
        const auto at = line.find(separator);
        // The whole trimmed key must match, case included, so a "model" line is passed over when
        // "model name" is sought. The first match wins; in /proc/cpuinfo that is the first
        // processor listed.
        if (at != std::string::npos && Trim(line.substr(0, at)) == key) {
            return Trim(line.substr(at + 1));
        }
    }
    // Callers cannot tell a missing key from one with an empty value; both end up as 未知 in the
    // report.
    return {};
}

SystemFacts ReadSystemFacts()
{
    SystemFacts facts;
    utsname names{};
    if (uname(&names) == 0) {
        facts.kernel =
            std::string(names.sysname) + " " + names.release + " " + names.version + " " + names.machine;
    }
    // /etc/os-release takes precedence; the copy under /usr/lib is the fallback when the first is
    // absent or empty.
    std::string release = ReadWholeTextFile("/etc/os-release");
    if (release.empty()) {
        release = ReadWholeTextFile("/usr/lib/os-release");
    }
    facts.distribution = FindKeyValue(release, "PRETTY_NAME", '=');
    const std::string cpu = ReadWholeTextFile("/proc/cpuinfo");
    facts.processor = FindKeyValue(cpu, "model name", ':');
    if (facts.processor.empty()) {
        facts.processor = FindKeyValue(cpu, "Model", ':'); // what ARM systems name it
    }
    facts.processors = sysconf(_SC_NPROCESSORS_ONLN);
    const std::string memory = ReadWholeTextFile("/proc/meminfo");
    facts.memoryTotal = FindKeyValue(memory, "MemTotal", ':');
    facts.memoryFree = FindKeyValue(memory, "MemFree", ':');
    facts.memoryAvailable = FindKeyValue(memory, "MemAvailable", ':');
    return facts;
}

ProcessFactsForReport ReadProcessFactsForReport(pid_t pid)
{
    ProcessFactsForReport facts;
    const std::string base = "/proc/" + std::to_string(pid);
    char target[4096];
    // readlink does not end the text with a zero byte, so the path is taken by its returned
    // length. On failure the length is -1 and the executable stays empty.
    const ssize_t length = readlink((base + "/exe").c_str(), target, sizeof target - 1);
    if (length > 0) {
        facts.executable.assign(target, static_cast<std::size_t>(length));
    }
    const std::string status = ReadWholeTextFile(base + "/status");
    facts.virtualSize = FindKeyValue(status, "VmSize", ':');
    facts.virtualPeak = FindKeyValue(status, "VmPeak", ':');
    facts.resident = FindKeyValue(status, "VmRSS", ':');
    facts.residentPeak = FindKeyValue(status, "VmHWM", ':');
    facts.threads = FindKeyValue(status, "Threads", ':');
    return facts;
}

std::string FormatCrashReport(const CrashReportContent& content)
{
    std::ostringstream out;
    const SystemFacts& system = content.system;
    const ProcessFactsForReport& process = content.process;
    out << "Quarrow Server Interface 错误报告\n"
        << "==============================\n\n"
        << "程序版本: " << OrUnknown(content.programVersion) << "\n"
        << "时间: " << content.time << "\n"
        << "错误: " << DescribeCrash(content.info) << "\n\n"
        << "[系统]\n"
        << "内核: " << OrUnknown(system.kernel) << "\n"
        << "发行版: " << OrUnknown(system.distribution) << "\n"
        << "处理器: " << OrUnknown(system.processor) << "\n"
        << "处理器数量: " << system.processors << "\n"
        << "内存总量: " << OrUnknown(system.memoryTotal) << "\n"
        << "空闲内存: " << OrUnknown(system.memoryFree) << "\n"
        << "可用内存: " << OrUnknown(system.memoryAvailable) << "\n\n"
        << "[进程]\n"
        << "进程 ID: " << content.info.pid << "\n"
        << "出错线程: " << content.info.tid << "\n"
        << "程序文件: " << OrUnknown(process.executable) << "\n"
        << "虚拟内存: " << OrUnknown(process.virtualSize) << " (峰值 " << OrUnknown(process.virtualPeak)
        << ")\n"
        << "物理内存: " << OrUnknown(process.resident) << " (峰值 " << OrUnknown(process.residentPeak)
        << ")\n"
        << "线程数: " << OrUnknown(process.threads) << "\n\n"
        << "[调用栈]\n";
    // This does not replace the stacks below: whatever threads were read are still printed after
    // the error.
    if (!content.stackError.empty()) {
        out << "无法读取调用栈: " << content.stackError << "\n";
    }
    for (const ThreadStack& stack : content.stacks) {
        out << "\n线程 " << stack.tid;
        if (!stack.name.empty()) {
            out << " \"" << stack.name << "\"";
        }
        if (stack.tid == content.info.tid) {
            out << " (出错线程)";
        }
        out << ":\n";
        for (std::size_t i = 0; i < stack.frames.size(); ++i) {
            out << FormatFrame(i, stack.frames[i]) << "\n";
        }
        // The reason follows the frames that could be read, so a stack that breaks off halfway
        // still shows its upper part.
        if (!stack.error.empty()) {
            out << "(调用栈在此中断: " << stack.error << ")\n";
        }
    }
    return out.str();
}
