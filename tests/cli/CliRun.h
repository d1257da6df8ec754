#pragma once
// Runs quarrow-admin as a child process for tests.

#include <string>
#include <vector>

struct CliResult
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the program with the arguments, the environment entries ("NAME=value", replacing inherited
// ones; QUARROW_ADMIN_PASSWORD is never inherited) and no terminal; kills it after timeoutMs.
CliResult RunCli(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                 int timeoutMs = 20000);

// The same on a new pseudo-terminal, which is its controlling terminal, stdin, stdout and stderr:
// out holds everything that reached the terminal (with its \r\n line ends), err stays empty.
CliResult RunCliOnTerminal(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                           int timeoutMs = 20000);

// Runs the program for `forMs` with stdout into a pipe, then interrupts it (SIGINT): the bytes of
// each read of the pipe that got any, in their order, so a test sees how the output was flushed.
std::vector<std::string> RunCliIntoPipe(const std::vector<std::string>& args, int forMs);
