// log: the server's log lines as they come, coloured as the interface colours them.
#include "CliText.h"
#include "Commands.h"
#include "TerminalText.h"
#include "TextForm.h"
#include "platform/TextConv.h"
#include "session/TimestampedLine.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <unistd.h>

namespace {

// Set by the signal handler and polled by RunLog, both in its loop condition and while it waits
// for messages.
std::atomic<bool> g_stop{false};

// Does nothing but set the flag, as little else is permitted in a signal handler; RunLog leaves
// its loop in the ordinary way.
void OnStop(int)
{
    g_stop = true;
}

// The interface's colours: 1 red, 2 navy, 3 green, the rest in the default colour.
const char* AnsiColour(int type)
{
    switch (type) {
    case LogLineType::Error:
        return "\x1b[31m";
    case LogLineType::Command:
        return "\x1b[34m";
    case LogLineType::Reply:
        return "\x1b[32m";
    default:
        // No colour code at all, so RunLog prints the line without a reset sequence either.
        return nullptr;
    }
}

struct t_logline
{
    int type = 0;
    std::string text; // as the interface's log shows it
    TimestampedLineParts parts;
};

// The line of a log message, or nullopt for a message that is not one (or is malformed).
std::optional<t_logline> LogLineOf(const t_servermessage& message)
{
    const auto& p = message.payload;
    const std::string_view bytes(reinterpret_cast<const char*>(p.data()), p.size());
    // The first byte is the type and the rest is the text: a payload of 1, 'h', 'i' gives type 1
    // and "hi". With no time or session to split off, the parts stay empty.
    if (message.id == IdOf(AdminMessageId::LogLine) && !p.empty()) {
        return t_logline{p[0], ConvFromNetwork(bytes.substr(1)), {}};
    }
    if (message.kind == AdminMessageType::Status && message.id == IdOf(AdminMessageId::TimestampedLine) &&
        p.size() >= 10) {
        // An empty line from the builder marks a malformed payload, which falls through to nullopt
        // and is skipped by the caller.
        const std::string line = BuildTimestampedLine(bytes);
        if (!line.empty()) {
            return t_logline{p[0], ConvFromNetwork(line), SplitTimestampedLine(bytes)};
        }
    }
    return std::nullopt;
}

// 2027-01-01T05:30:00: the server's wall-clock time, which carries no time zone.
std::string IsoTime(const CalendarTime& time)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", time.year, time.month, time.day,
                  time.hour, time.minute, time.second);
    return text;
}

// Builds one JSON object on a line of its own. Unknown values are written as null instead of being
// left out, so each line carries the same five keys.
std::string JsonLogLine(const t_logline& line)
{
    std::string out = "{\"time\":";
    out += line.parts.time ? "\"" + IsoTime(*line.parts.time) + "\"" : "null";
    out += ",\"session\":";
    out += line.parts.session ? std::to_string(*line.parts.session) : "null";
    out += ",\"type\":" + std::to_string(line.type) + ",\"typeName\":";
    const char* name = LogLineType::NameOf(line.type);
    out += name != nullptr ? "\"" + std::string(name) + "\"" : "null";
    out += ",\"text\":";
    // The text comes from the server and may hold quotes or control characters, so it is appended
    // through the JSON writer, not pasted between quotes like the fields above.
    AppendJsonString(out, line.text);
    out += "}\n";
    return out;
}

} // namespace

// Prints log lines for a limited time, three seconds unless --seconds says otherwise, or until a
// signal with --follow. With --follow the duration is ignored.
int RunLog(CCliContext& context, const t_args& args)
{
    bool json = false;
    bool follow = false;
    // Starts from the global colour choice; --no-color can turn it off but nothing here turns it
    // on.
    bool colour = ColourWanted(context.Options().color);
    int durationMs = 3000;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--json") {
            json = true;
        } else if (args[i] == "--follow" || args[i] == "-f") {
            follow = true;
        } else if (args[i] == "--no-color") {
            // A --seconds at the very end has no value, fails this test and is reported as an
            // unknown argument.
            colour = false;
        } else if (args[i] == "--seconds" && i + 1 < args.size()) {
            const std::optional<int> ms = SecondsToMs(args[++i]);
            if (!ms) {
                FailUsage(CliText("--seconds 需要秒数"));
            }
            durationMs = *ms;
        } else {
            FailUsage(CliText("log: 未知参数 %1", {args[i]}));
        }
    }
    CAdminClient& client = context.Client();
    // Installed after Client() has returned, so OnStop does not handle an interrupt that comes
    // earlier.
    std::signal(SIGINT, OnStop);
    std::signal(SIGTERM, OnStop);
    if (follow) {
        client.StartKeepAlive();
    }
    const auto start = std::chrono::steady_clock::now();
    while (!g_stop) {
        // The time left is worked out anew each round from a clock that does not jump: 2,400 ms
        // into 3,000 leaves a wait of 600, and at 3,100 the result is -100 and the loop ends. With
        // --follow it stays at 1000, so time does not end the loop.
        const int left =
            follow ? 1000
                   : durationMs - static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                       std::chrono::steady_clock::now() - start)
                                                       .count());
        if (left <= 0) {
            break;
        }
        // Back as soon as a line is in, so that each goes out when it comes, into a pipe too.
        client.RunFor(left < 1000 ? left : 1000, [&client] { return g_stop.load() || client.HasMessages(); });
        for (const t_servermessage& message : client.TakeAll()) {
            const auto line = LogLineOf(message);
            if (!line) {
                continue;
            }
            // JSON comes first, so colour codes do not get into machine-readable output.
            if (json) {
                std::cout << JsonLogLine(*line);
            } else if (const char* code = colour ? AnsiColour(line->type) : nullptr) {
                std::cout << code << ForStdout(line->text) << "\x1b[0m\n";
            } else {
                std::cout << ForStdout(line->text) << "\n";
            }
            std::cout.flush();
        }
        // Checked after the messages are printed, so lines that came in before the connection was
        // lost are still shown.
        if (client.IsClosed()) {
            throw CliFailure{kExitConnection, CliText("错误: 丢失与服务器的连接...")};
        }
    }
    return kExitOk;
}
