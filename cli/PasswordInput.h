#pragma once
// Where the shell tool takes the administration password from. Never from the command line,
// where every user of the machine could read it.

#include <optional>
#include <string>

inline constexpr const char* kAdminPasswordEnvVar = "QUARROW_ADMIN_PASSWORD";

// The first line of the file (without its line break); nullopt with the reason in error.
std::optional<std::string> ReadPasswordFile(const std::string& path, std::string& error);

// From the file when one is named, else the environment variable, else `saved` (a saved server's
// password) when there is one, else (when mayAsk) a prompt without echo on the terminal; nullopt
// with the reason in error when none of them gives one.
std::optional<std::string> ObtainPassword(const std::string& passwordFile, std::string& error,
                                          const std::optional<std::string>& saved = std::nullopt,
                                          bool mayAsk = true);

// Asks on the terminal without echo; nullopt when there is no terminal.
std::optional<std::string> PromptPassword(const std::string& prompt);
