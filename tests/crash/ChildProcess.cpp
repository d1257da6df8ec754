/*
 * Runs a program through fork and execve with an edited environment, its standard output on a pipe
 * and its standard error in a temporary file. Start has to succeed before the other steps:
 * WaitForLine then reads the pipe, and Finish reaps the child and reads the file back. The process
 * id, the pipe's read end, the file's name and the start time are the state they share. The
 * destructor kills and reaps a child that Finish has not collected.
 */
#include "crash/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

CChildProcess::~CChildProcess()
{
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_output >= 0) {
        close(m_output);
    }
    if (!m_errorFile.empty()) {
        unlink(m_errorFile.c_str());
    }
}

bool CChildProcess::Start(const std::string& program, const std::vector<std::string>& arguments,
                          const std::vector<std::string>& set, const std::vector<std::string>& unset)
{
    // An inherited entry is dropped when `set` or `unset` has its name: with "PATH=/x" in `set`,
    // the child sees one PATH, not two.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        bool dropped = false;
        for (const std::string& other : set) {
            dropped = dropped || other.substr(0, other.find('=')) == name;
        }
        for (const std::string& other : unset) {
            dropped = dropped || other == name;
        }
        if (!dropped) {
            environment.push_back(text);
        }
    }
    environment.insert(environment.end(), set.begin(), set.end());
    // These pointers reach into the strings of `environment`, which must not change from here
    // until execve.
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::vector<std::string> argumentCopy{program};
    argumentCopy.insert(argumentCopy.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : argumentCopy) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    char errorFile[] = "/tmp/quarrow-crash-test-stderr-XXXXXX";
    const int error = mkstemp(errorFile);
    int output[2];
    if (error < 0 || pipe2(output, O_CLOEXEC) != 0) {
        return false;
    }
    m_errorFile = errorFile;
    m_started = std::chrono::steady_clock::now();
    m_pid = fork();
    if (m_pid == 0) {
        dup2(output[1], STDOUT_FILENO);
        dup2(error, STDERR_FILENO);
        execve(program.c_str(), argv.data(), envp.data());
        // Reached when execve fails; _exit keeps the copied process from running the parent's exit
        // handlers.
        _exit(127);
    }
    // With this write end still open, read would not see end of file when the child dies.
    close(output[1]);
    close(error);
    m_output = output[0];
    return m_pid > 0;
}

bool CChildProcess::WaitForLine(std::chrono::milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd wait{m_output, POLLIN, 0};
        if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) <= 0) {
            return false;
        }
        char byte = 0;
        const ssize_t got = read(m_output, &byte, 1);
        if (got <= 0) {
            return false;
        }
        if (byte == '\n') {
            return true;
        }
    }
}

ChildResult CChildProcess::Finish(std::chrono::milliseconds bound)
{
    ChildResult result;
    // Counted from Start, not from this call: after 8 s in WaitForLine, a bound of 30 s leaves 22
    // s.
    const auto deadline = m_started + bound;
    for (;;) {
        const pid_t ended = waitpid(m_pid, &result.status, WNOHANG);
        if (ended == m_pid) {
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            result.timedOut = true;
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &result.status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The id may be reused once the child is reaped, so the destructor must not signal it.
    m_pid = -1;
    result.took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_started);
    std::ifstream error(m_errorFile);
    result.errorOutput.assign(std::istreambuf_iterator<char>(error), std::istreambuf_iterator<char>());
    return result;
}

int EndingSignal(const ChildResult& result)
{
    return WIFSIGNALED(result.status) ? WTERMSIG(result.status) : 0;
}
