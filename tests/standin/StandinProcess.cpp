#include "standin/StandinProcess.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The pointers refer into the given strings, so the vector must outlive the result and stay
// unchanged. The closing null pointer is the end mark execve requires.
std::vector<char*> CStrings(std::vector<std::string>& strings)
{
    std::vector<char*> out;
    for (auto& s : strings) {
        out.push_back(s.data());
    }
    out.push_back(nullptr);
    return out;
}

// fork + exec with stdout on a pipe and stderr into a file.
int Spawn(std::vector<std::string> args, const std::vector<std::string>& extraEnv, const std::string& errFile,
          int& stdoutFd)
{
    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of the new program; the copy dup2 makes on stdout
    // does not carry the flag and stays open.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        return -1;
    }
    args.insert(args.begin(), QUARROW_STANDIN_PATH);
    std::vector<std::string> env;
    // The variables given replace inherited ones; the password variable is never inherited.
    auto replaced = [&](const char* entry) {
        // 25 is the length of the name including the equals sign.
        if (std::strncmp(entry, "QUARROW_STANDIN_PASSWORD=", 25) == 0) {
            return true;
        }
        for (const auto& extra : extraEnv) {
            // Comparing up to and including the equals sign keeps A=1 from replacing AB=2. Each
            // extra entry must contain one: otherwise npos + 1 wraps to 0 and all inherited
            // variables would match.
            const std::size_t name = extra.find('=') + 1;
            if (std::strncmp(entry, extra.c_str(), name) == 0) {
                return true;
            }
        }
        return false;
    };
    for (char** e = environ; *e != nullptr; ++e) {
        if (!replaced(*e)) {
            env.emplace_back(*e);
        }
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    // Built before the fork, so the child allocates no memory and makes only plain system calls
    // until execve.
    auto argv = CStrings(args);
    auto envp = CStrings(env);
    const int pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err >= 0) {
            dup2(err, STDERR_FILENO);
        }
        execve(argv[0], argv.data(), envp.data());
        // Reached only if execve failed. _exit skips the exit handlers and stream buffers copied
        // from the parent; 127 is the shell's code for a command that could not be run.
        _exit(127);
    }
    // With the parent's write end still open, the reader would not see end of file when the child
    // exits.
    close(pipeFds[1]);
    stdoutFd = pipeFds[0];
    return pid;
}

// Returns the exit code, or 128 plus the signal number, so 143 for SIGTERM (15). On timeout the
// child is killed and reaped, leaving no zombie, and the result is -1.
int WaitForExit(int pid, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    while (Clock::now() < deadline) {
        int r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        usleep(5000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

std::string ReadAll(int fd, int timeoutMs)
{
    std::string out;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    char buffer[4096];
    while (Clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        // Waits in slices of 50 ms so the deadline is checked again even if the child stays
        // silent.
        if (poll(&p, 1, 50) <= 0) {
            continue;
        }
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
}

} // namespace

RunResult RunStandinToEnd(const std::vector<std::string>& args, int timeoutMs)
{
    TempFolder folder;
    const std::string errFile = folder.File("stderr");
    int outFd = -1;
    RunResult result;
    const int pid = Spawn(args, {}, errFile, outFd);
    if (pid < 0) {
        return result;
    }
    // The pipe is drained before waiting, since a child blocked on a full pipe would not exit.
    // Both steps get the full timeout, so the call can take about twice as long.
    result.out = ReadAll(outFd, timeoutMs);
    close(outFd);
    result.exitCode = WaitForExit(pid, timeoutMs);
    result.err = ReadTextFile(errFile);
    return result;
}

StandinProcess::~StandinProcess()
{
    Stop();
    if (!m_errFile.empty()) {
        std::filesystem::remove(m_errFile);
    }
}

// Call it once per object, as a second call would overwrite m_pid and m_errFile. On failure the
// reason is in m_startError.
bool StandinProcess::Start(const std::vector<std::string>& args, const std::vector<std::string>& env)
{
    static int counter = 0;
    m_errFile = std::filesystem::temp_directory_path().string() + "/standin-stderr-" +
                std::to_string(getpid()) + "-" + std::to_string(counter++);
    // Port 0 lets the system choose a free port, so tests running side by side do not collide; the
    // real one is read from the output below.
    std::vector<std::string> all = {"--port", "0"};
    all.insert(all.end(), args.begin(), args.end());
    int outFd = -1;
    m_pid = Spawn(all, env, m_errFile, outFd);
    if (m_pid < 0) {
        m_startError = "cannot start the stand-in";
        return false;
    }
    std::string line;
    const auto deadline = Clock::now() + std::chrono::seconds(15);
    // A pipe may deliver the line in pieces, so reading goes on until a line break, end of file or
    // the deadline.
    while (Clock::now() < deadline && line.find('\n') == std::string::npos) {
        pollfd p{outFd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) {
            continue;
        }
        char c[256];
        ssize_t n = read(outFd, c, sizeof c);
        if (n <= 0) {
            break;
        }
        line.append(c, static_cast<std::size_t>(n));
    }
    close(outFd);
    const std::string prefix = "listening on 127.0.0.1:";
    // rfind from position 0 can match only at the start, which makes this a starts-with test.
    if (line.rfind(prefix, 0) != 0) {
        m_startError = "no listening line; stdout: " + line + " stderr: " + ErrorOutput();
        Stop();
        return false;
    }
    // atoi stops at the line break, so a line ending in :40123 gives 40123. Without digits it
    // gives 0, which counts as a failed start.
    m_port = std::atoi(line.c_str() + prefix.size());
    return m_port > 0;
}

// Returns -1 if nothing is running or if the child had to be killed. Resetting m_pid keeps a
// second call from signalling a process ID that may since belong to another process.
int StandinProcess::Stop()
{
    if (m_pid <= 0) {
        return -1;
    }
    kill(m_pid, SIGTERM);
    const int code = WaitForExit(m_pid, 10000);
    m_pid = -1;
    return code;
}

std::string StandinProcess::ErrorOutput() const
{
    return m_errFile.empty() ? std::string() : ReadTextFile(m_errFile);
}

TempFolder::TempFolder()
{
    std::string pattern = std::filesystem::temp_directory_path().string() + "/standin-test-XXXXXX";
    // mkdtemp writes the chosen name over the six X characters in place. If it fails, m_path stays
    // empty and the destructor removes nothing.
    if (mkdtemp(pattern.data()) != nullptr) {
        m_path = pattern;
    }
}

TempFolder::~TempFolder()
{
    if (!m_path.empty()) {
        std::error_code ignored;
        // The overload with an error code does not throw on a failed removal, which a destructor
        // must not do.
        std::filesystem::remove_all(m_path, ignored);
    }
}

void WriteTextFile(const std::string& path, const std::string& content)
{
    // The temporary stream is closed at the end of the statement, so the content is in the file
    // before a process is started to read it.
    std::ofstream(path, std::ios::binary) << content;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadTextFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

int FreeLoopbackPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // The port is still zero here, so bind picks a free one and getsockname reads it back. The
    // socket is then closed so the caller can bind the port; nothing keeps it reserved.
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}
