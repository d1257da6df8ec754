#pragma once
// Asking before a command destroys something: --yes on the command line, or a yes typed on the
// terminal. In a pipe or a script without --yes nothing is destroyed.

#include <optional>
#include <string>

// Asks the question on the terminal; true only for an answer beginning with y or Y. nullopt when
// there is no terminal.
std::optional<bool> ConfirmOnTerminal(const std::string& question);

// Returns when `yes` is set or the terminal says yes; otherwise fails (exit 1) saying so.
void RequireConfirmation(bool yes, const std::string& question);
