#pragma once
// The commands of the shell tool. Each takes its own arguments (after the command's name),
// prints its result on stdout, and returns the exit code or throws CliFailure.

#include "CliContext.h"

#include <string>
#include <vector>

using t_args = std::vector<std::string>;

int RunStatus(CCliContext& context, const t_args& args);
int RunStateChange(CCliContext& context, const std::string& command, const t_args& args);
int RunSessions(CCliContext& context, const t_args& args);
int RunLog(CCliContext& context, const t_args& args);
int RunUserControl(CCliContext& context, const std::string& command, const t_args& args);
int RunSettings(CCliContext& context, const t_args& args);
int RunAccounts(CCliContext& context, const std::string& command, const t_args& args);
int RunGenCert(const t_args& args);
int RunMetrics(const t_globaloptions& options, const t_args& args);
// Hidden: the words shell completion offers (setting names, user or group names, session IDs).
int RunComplete(CCliContext& context, const t_args& args);

// The help text of a command, empty for an unknown one.
std::string CommandHelp(const std::string& command);
