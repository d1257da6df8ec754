#pragma once
// What the pass phrase helper (ssh's SSH_ASKPASS, a mode of our own program) and the running
// program say to each other over a Unix socket in a private directory:
//   request: "quarrow-askpass 1\n" token "\n" hint "\n" prompt      (then end of writing)
//   answer:  "yes\n" text  |  "no\n"
// The token, handed to ssh in its environment, proves that the helper was started for us.

#include <optional>
#include <string>
#include <string_view>

inline constexpr std::size_t kMaxAskpassRequestBytes = 16384;
inline constexpr std::size_t kMaxAskpassAnswerBytes = 4096;

struct t_askpassrequest
{
    std::string token;
    std::string hint; // ssh's SSH_ASKPASS_PROMPT: "" (a secret or a yes/no), "confirm" or "none"
    std::string prompt;
};

std::string BuildAskpassRequest(const t_askpassrequest& request);
// Nullopt for bytes that are not a whole request.
std::optional<t_askpassrequest> ParseAskpassRequest(std::string_view bytes);

// nullopt: refused (the helper exits with 1, and ssh takes that as no answer).
std::string BuildAskpassAnswer(const std::optional<std::string>& answer);
// The helper's reading of an answer; nullopt for a refusal or bytes that are no answer.
std::optional<std::string> ParseAskpassAnswer(std::string_view bytes);

// What ssh asks.
enum class AskpassKind {
    Secret,  // a pass phrase or password: answered with text
    HostKey, // an unknown host key: answered "yes" or "no"
    Confirm, // a yes/no question answered by the exit status (hint "confirm")
    Notice,  // a message only (hint "none", a security key waiting for a touch)
};
AskpassKind ClassifyAskpassPrompt(std::string_view prompt, std::string_view hint);

// The host key question without ssh's own English question line, for our dialog.
std::string HostKeyDetails(std::string_view prompt);
