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
