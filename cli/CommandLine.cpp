/*
 * Splits argv into global options, a command and its arguments, then hands the result to the
 * command's function. Parsing has two phases: up to the first word without a dash, options are
 * read strictly and unknown ones are refused; after it, words are passed on for the command to
 * judge, apart from the help and colour switches. RunCommand builds a context that connects only
 * when a command asks for it.
 */
#include "CommandLine.h"

#include "CliText.h"

#include <algorithm>

namespace {

unsigned ReadPort(const std::string& text)
{
    std::size_t used = 0;
    long port = 0;
    try {
        port = std::stol(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // stol stops quietly at trailing text, so "22x" is caught by used being 2 while the size is 3.
    // Empty text makes stol throw, leaves port at 0 and fails the range test.
    if (used != text.size() || port < 1 || port > 65535) {
        FailUsage(CliText("--port 必须在 1 - 65535 之间: %1", {text}));
    }
    return static_cast<unsigned>(port);
}

} // namespace

t_parsed ParseCommandLine(int argc, char** argv)
{
    t_parsed parsed;
    int i = 1;
    bool hostGiven = false;
    bool portGiven = false;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that lacks its value matches none of the branches that need one and ends up
        // reported as an unknown option.
        const bool hasValue = i + 1 < argc;
        if (arg == "--host" && hasValue) {
            parsed.options.host = argv[++i];
            hostGiven = true;
        } else if (arg == "--port" && hasValue) {
            parsed.options.port = ReadPort(argv[++i]);
            portGiven = true;
        } else if (arg == "--server" && hasValue) {
            parsed.options.server = argv[++i];
        } else if (arg == "--ssh" && hasValue) {
            parsed.options.ssh = argv[++i];
        } else if (arg == "--ssh-identity" && hasValue) {
            parsed.options.sshIdentity = argv[++i];
        } else if (arg == "--password-file" && hasValue) {
            parsed.options.passwordFile = argv[++i];
        } else if (arg == "--timeout" && hasValue) {
            const std::optional<int> ms = SecondsToMs(argv[++i]);
            // SecondsToMs accepts 0 and may round a tiny value down to it, so positivity is tested
            // here.
            if (!ms || *ms <= 0) {
                FailUsage(CliText("--timeout 需要正的秒数"));
            }
            parsed.options.timeoutMs = *ms;
        } else if (arg == "--no-color") {
            parsed.options.color = false;
        } else if (arg == "-q" || arg == "--quiet") {
            parsed.options.quiet = true;
        } else if (arg == "-h" || arg == "--help") {
            parsed.help = true;
        } else if (arg == "--version") {
            parsed.version = true;
        } else if (arg == "--password") {
            FailUsage(
                CliText("密码不能在命令行上给出: 请用 --password-file 或环境变量 QUARROW_ADMIN_PASSWORD"));
        } else if (!arg.empty() && arg[0] == '-') {
            FailUsage(CliText("未知选项 %1", {arg}));
        } else {
            // i still points at the command, which is read after the loop.
            break;
        }
    }
    // The flags record that an option was typed, so even a --host equal to the default conflicts,
    // in whatever order the options came.
    if (!parsed.options.server.empty() && (hostGiven || portGiven)) {
        FailUsage(CliText("--server 不能与 --host 或 --port 同时使用"));
    }
    if (i < argc) {
        parsed.command = argv[i++];
    }
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--no-color") {
            // Noted globally and also left in the arguments, unlike the help switches below.
            parsed.options.color = false;
        }
        if (arg == "-h" || arg == "--help") {
            parsed.help = true;
        } else {
            parsed.args.push_back(arg);
        }
    }
    return parsed;
}

namespace {

// The hidden command that shell completion calls.
constexpr const char* kCompleteCommand = "__complete";

// Completion runs while the user waits at a TAB: never a prompt, no lines on stderr, and a
// server that does not answer soon offers nothing.
t_globaloptions CompletionOptions(t_globaloptions options)
{
    constexpr int kCompletionTimeoutMs = 2000;
    options.askPassword = false;
    options.quiet = true;
    // Only shortens the wait: 10000 ms becomes 2000, while 500 stays 500.
    options.timeoutMs = std::min(options.timeoutMs, kCompletionTimeoutMs);
    return options;
}

} // namespace

int RunCommand(const t_parsed& parsed)
{
    CCliContext context(parsed.options);
    const std::string& c = parsed.command;
    if (c == "status") {
        return RunStatus(context, parsed.args);
    }
    if (c == "online" || c == "offline" || c == "lock" || c == "unlock") {
        return RunStateChange(context, c, parsed.args);
    }
    if (c == "sessions") {
        return RunSessions(context, parsed.args);
    }
    if (c == "log") {
        return RunLog(context, parsed.args);
    }
    if (c == "kick" || c == "ban") {
        return RunUserControl(context, c, parsed.args);
    }
    if (c == "settings") {
        return RunSettings(context, parsed.args);
    }
    if (c == "users" || c == "groups" || c == "accounts") {
        return RunAccounts(context, c, parsed.args);
    }
    if (c == kCompleteCommand) {
        // Options are fixed when a context is built, so completion gets a second one; the first
        // never connects.
        CCliContext quiet(CompletionOptions(parsed.options));
        return RunComplete(quiet, parsed.args);
    }
    if (c == "gencert") {
        return RunGenCert(parsed.args);
    }
    if (c == "metrics") {
        return RunMetrics(parsed.options, parsed.args);
    }
    FailUsage(CliText("未知命令 %1", {c}));
}
