#pragma once
// The program's crash handling: the handlers installed at start, and the reporter mode in which
// the program runs as its own crash reporter.

// Installs the fatal-signal handlers. In test builds, also arms the crash that
// QUARROW_CRASH_TEST asks for, to fire once the event loop runs.
void InstallCrashHandling();

// PROGRAM --crash-reporter FD: asks the administrator, writes the report and the core file,
// offers to mail them. Returns the exit code.
int RunCrashReporter(int argc, char** argv);
