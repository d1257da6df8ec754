#pragma once
// Where crash reports go: $XDG_STATE_HOME (or ~/.local/state)/<program>/<time>/, folders 0700,
// files 0600, none of them ever overwritten.

#include <ctime>
#include <string>

// The state folder for `program`, or empty when neither XDG_STATE_HOME nor HOME names one.
std::string CrashStateFolder(const std::string& program);

// Makes a new folder named after `when` below the state folder; empty with `error` on failure.
std::string CreateReportFolder(const std::string& program, std::time_t when, std::string& error);

// A new file readable only by its owner; -1 with `error` on failure.
int CreatePrivateFile(const std::string& path, std::string& error);

bool WritePrivateFile(const std::string& path, const std::string& bytes, std::string& error);
