#include "cli/CliRun.h"

#include "standin/StandinProcess.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

CliResult RunCli(const std::vector<std::string>& args, const std::vector<std::string>& env, int timeoutMs)
{
    TempFolder folder;
    const std::string outFile = folder.File("stdout");
    const std::string errFile = folder.File("stderr");
    std::vector<std::string> argv = {QUARROW_ADMIN_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> envStrings;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "QUARROW_ADMIN_PASSWORD=", 23) != 0) {
            envStrings.emplace_back(*e);
        }
    }
    envStrings.insert(envStrings.end(), env.begin(), env.end());
    std::vector<char*> argp;
    for (auto& a : argv) {
        argp.push_back(a.data());
    }
    argp.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : envStrings) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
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
        execve(argp[0], argp.data(), envp.data());
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    for (;;) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        usleep(5000);
    }
    result.out = ReadTextFile(outFile);
    result.err = ReadTextFile(errFile);
    return result;
}
