/*
 * Writes and reads the two messages of the askpass exchange and sorts ssh's prompts by the kind of
 * answer they need. In a request the prompt stands last and has no terminator, so it may hold
 * newlines. Token and hint must not contain any, since parsing cuts each of them at the first
 * newline.
 */
#include "ssh/AskpassRequest.h"

namespace {

constexpr std::string_view kMagic = "quarrow-askpass 1\n";

// Cuts the text up to the next newline off `rest`.
std::optional<std::string_view> TakeLine(std::string_view& rest)
{
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    return line;
}

} // namespace

std::string BuildAskpassRequest(const t_askpassrequest& request)
{
    return std::string(kMagic) + request.token + "\n" + request.hint + "\n" + request.prompt;
}

std::optional<t_askpassrequest> ParseAskpassRequest(std::string_view bytes)
{
    if (bytes.size() > kMaxAskpassRequestBytes || !bytes.starts_with(kMagic)) {
        return std::nullopt;
    }
    bytes.remove_prefix(kMagic.size());
    const auto token = TakeLine(bytes);
    const auto hint = token ? TakeLine(bytes) : std::nullopt;
    if (!token || !hint) {
        return std::nullopt;
    }
    return t_askpassrequest{std::string(*token), std::string(*hint), std::string(bytes)};
}

std::string BuildAskpassAnswer(const std::optional<std::string>& answer)
{
    return answer ? "yes\n" + *answer : std::string("no\n");
}

std::optional<std::string> ParseAskpassAnswer(std::string_view bytes)
{
    // The 4 is the length of "yes\n", so the limit holds for the answer text alone.
    if (bytes.size() > kMaxAskpassAnswerBytes + 4 || !bytes.starts_with("yes\n")) {
        return std::nullopt;
    }
    bytes.remove_prefix(4);
    if (bytes.find('\n') != std::string_view::npos) {
        return std::nullopt; // ssh reads one line
    }
    return std::string(bytes);
}

AskpassKind ClassifyAskpassPrompt(std::string_view prompt, std::string_view hint)
{
    // The hint decides before the wording: a "confirm" prompt stays Confirm even when its text
    // contains "(yes/no".
    if (hint == "confirm") {
        return AskpassKind::Confirm;
    }
    if (hint == "none") {
        return AskpassKind::Notice;
    }
    // Without the closing parenthesis this matches both "(yes/no)" and "(yes/no/[fingerprint])".
    if (prompt.find("(yes/no") != std::string_view::npos) {
        return AskpassKind::HostKey;
    }
    return AskpassKind::Secret;
}

std::string HostKeyDetails(std::string_view prompt)
{
    const std::size_t question = prompt.find("Are you sure you want to continue connecting");
    // When the question is not found, npos as the length keeps the whole prompt.
    std::string_view details = prompt.substr(0, question);
    while (!details.empty() && (details.back() == '\n' || details.back() == ' ')) {
        details.remove_suffix(1);
    }
    return std::string(details);
}
