#pragma once
// The shell tool's command line: the global options before the command, then the command and
// its own arguments, and the command that runs them.

#include "CliContext.h"
#include "Commands.h"

struct t_parsed
{
    t_globaloptions options;
    std::string command;
    t_args args;
    bool help = false;
    bool version = false;
};

// Reads argv; throws CliFailure (code 2) for a bad option.
t_parsed ParseCommandLine(int argc, char** argv);

// Runs the command; returns its exit code or throws CliFailure.
int RunCommand(const t_parsed& parsed);
