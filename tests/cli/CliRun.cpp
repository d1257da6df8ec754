/*
 * Starts the program in a child process and collects what it prints, in three settings: output
 * into files, on a pseudo-terminal, and into a pipe read piece by piece. Each run first builds the
 * complete argv and environment in the parent, then forks, and the child only rewires its
 * descriptors before it executes the program. The parent gathers output until a deadline and reaps
 * the child through one shared wait function, which kills a child that overstays.
 */
#include "cli/CliRun.h"

#include "standin/StandinProcess.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The program's argv and environment as execve takes them.
class CChildCommand
{
public:
    CChildCommand(const std::vector<std::string>& args, std::vector<std::string> env)
    {
        m_argv = {QUARROW_ADMIN_PATH};
        m_argv.insert(m_argv.end(), args.begin(), args.end());
        // The tool speaks Chinese unless a test chooses the language; then the machine's choice is
        // dropped whole, so an inherited LC_ALL cannot outrank the test's LANG.
        const auto isLanguage = [](std::string_view entry) {
            return entry.starts_with("LANGUAGE=") || entry.starts_with("LC_ALL=") ||
                   entry.starts_with("LC_MESSAGES=") || entry.starts_with("LANG=");
        };
        // This must be computed before the default entries are added below, because they are
        // language entries themselves and would make it true every time.
        const bool testChoseLanguage = std::any_of(env.begin(), env.end(), isLanguage);
        if (!testChoseLanguage) {
            env.insert(env.end(), {"LANGUAGE=", "LC_ALL=", "LC_MESSAGES=zh_CN.UTF-8"});
        }
        const auto overridden = [&](std::string_view entry) {
            // The name keeps its "=", so LANG=de gives "LANG=" and cannot match an entry for
            // LANGUAGE.
            const std::string_view name = entry.substr(0, entry.find('=') + 1);
            return name == "QUARROW_ADMIN_PASSWORD=" || (testChoseLanguage && isLanguage(entry)) ||
                   std::any_of(env.begin(), env.end(),
                               [&](const std::string& e) { return e.rfind(name, 0) == 0; });
        };
        for (char** e = environ; *e != nullptr; ++e) {
            if (!overridden(*e)) {
                m_env.emplace_back(*e);
            }
        }
        // The test's entries are added unfiltered, so a test can still pass its own
        // QUARROW_ADMIN_PASSWORD although an inherited one is dropped.
        m_env.insert(m_env.end(), env.begin(), env.end());
        // The pointers lead into the strings of m_argv and m_env, so they are taken only after
        // both vectors are complete; a later insertion could move the strings and leave the
        // pointers dangling.
        for (auto& a : m_argv) {
            m_argp.push_back(a.data());
        }
        m_argp.push_back(nullptr);
        for (auto& e : m_env) {
            m_envp.push_back(e.data());
        }
        m_envp.push_back(nullptr);
    }

    [[noreturn]] void Exec()
    {
        execve(m_argp[0], m_argp.data(), m_envp.data());
        // Reached only when execve fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process, which would otherwise run or be written a second time.
        _exit(127);
    }

private:
    std::vector<std::string> m_argv;
    std::vector<std::string> m_env;
    std::vector<char*> m_argp;
    std::vector<char*> m_envp;
};

// The child's exit code (128 + signal), or -1 after killing it at the deadline.
int WaitUntil(pid_t pid, std::chrono::steady_clock::time_point deadline)
{
    int status = 0;
    for (;;) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            // A child ended by SIGINT, signal 2, gives 128 + 2 = 130.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // This wait may block, since SIGKILL cannot be caught; it reaps the child so that no
            // zombie is left.
            waitpid(pid, &status, 0);
            return -1;
        }
        usleep(5000);
    }
}

} // namespace

CliResult RunCli(const std::vector<std::string>& args, const std::vector<std::string>& env, int timeoutMs)
{
    TempFolder folder;
    const std::string outFile = folder.File("stdout");
    const std::string errFile = folder.File("stderr");
    // Built before the fork, so that the child needs no memory allocation between fork and exec.
    CChildCommand command(args, env);
    CliResult result;
    const pid_t pid = fork();
    if (pid == 0) {
        setsid(); // no controlling terminal: the password prompt has nowhere to go
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        command.Exec();
    }
    // Output goes to files rather than pipes, so the child cannot block on a full pipe while the
    // parent only waits. The files are read after the child has ended or been killed, and a killed
    // run still returns what it had written.
    result.exitCode = WaitUntil(pid, std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs));
    result.out = ReadTextFile(outFile);
    result.err = ReadTextFile(errFile);
    return result;
}

CliResult RunCliOnTerminal(const std::vector<std::string>& args, const std::vector<std::string>& env,
                           int timeoutMs)
{
    CChildCommand command(args, env);
    winsize size{};
    size.ws_row = 40;
    size.ws_col = 160;
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
        command.Exec();
    }
    CliResult result;
    if (pid < 0) {
        return result;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Read until the terminal's last writer has gone (EIO), so nothing written is lost.
    for (;;) {
        // The remaining time is computed anew each round, so steady output cannot stretch the run
        // past the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{master, POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
        char buffer[4096];
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        result.out.append(buffer, static_cast<std::size_t>(n));
    }
    result.exitCode = WaitUntil(pid, deadline);
    // Closed only after the wait, because closing the master hangs up the terminal and could end
    // the child with SIGHUP.
    close(master);
    return result;
}

std::vector<std::string> RunCliIntoPipe(const std::vector<std::string>& args, int forMs)
{
    CChildCommand command(args, {});
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();
        const int none = open("/dev/null", O_RDWR);
        dup2(none, STDIN_FILENO);
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(none, STDERR_FILENO);
        close(pipeEnds[0]);
        command.Exec();
    }
    // While the parent held its own copy of the write end, read would never report the end of the
    // output after the child exits.
    close(pipeEnds[1]);
    std::vector<std::string> chunks;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(forMs);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd ready{pipeEnds[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
        char buffer[65536];
        // One read takes whatever has queued up, so writes that follow each other closely can
        // arrive as one chunk.
        const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        chunks.emplace_back(buffer, static_cast<std::size_t>(n));
    }
    // A child that has already exited is not yet reaped, so its pid cannot belong to another
    // process.
    kill(pid, SIGINT);
    WaitUntil(pid, std::chrono::steady_clock::now() + std::chrono::seconds(5));
    // The read end stays open until the child is gone, so a last write during its shutdown does
    // not meet SIGPIPE.
    close(pipeEnds[0]);
    return chunks;
}
