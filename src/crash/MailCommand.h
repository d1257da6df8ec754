#pragma once
// The desktop's mail interface: xdg-email opens a new message with the files attached.

#include <string>
#include <vector>

inline constexpr const char* kMailProgram = "xdg-email";

std::vector<std::string> MailCommandArguments(const std::string& reportPath, const std::string& corePath);
