#pragma once
// The reporter's text mode, started by the handler when the window reporter did not finish (it
// died, hung, or could not reach a window system): the text report goes to standard error,
// without a question, as it does when nobody can answer.

#include <string>

// PROGRAM --crash-report-text FD. Returns the exit code.
int RunTextCrashReporter(int argc, char** argv, const std::string& programVersion);
