/*
 * Turns the command line into a StandinOptions, or into an error text when something is wrong with
 * it. ParseStandinOptions handles plain switches itself and looks up options that take a value in
 * a table of setters, each of which checks the text and stores it. The first bad argument ends the
 * parsing and no options are returned, so a setter may leave a half-checked value behind. Rules
 * that involve several options are tested after all arguments are read, which makes their order on
 * the command line irrelevant, and the default state file path is filled in last.
 */
#include "StandinOptions.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

namespace {

// Accepts a whole decimal number from low to high, both included, and leaves out untouched on
// failure.
bool ParseInt(const std::string& text, long long low, long long high, long long& out)
{
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    // strtoll reports overflow through errno but does not clear it on success, so an old error
    // would make a good number fail.
    errno = 0;
    long long value = std::strtoll(text.c_str(), &end, 10);
    // The end pointer must have reached the end of the text: "80x" stops at the "x" and "0x50"
    // after the "0", so both are refused. Text without any digits stops at its start and fails the
    // same way.
    if (errno != 0 || *end != '\0' || value < low || value > high) {
        return false;
    }
    out = value;
    return true;
}

// The counterpart of ParseInt for fractions, from 0 to high. Exponents work too, so "1e3" is 1000.
bool ParseRate(const std::string& text, double high, double& out)
{
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(text.c_str(), &end);
    // strtod also reads "nan" and "inf". A NaN would pass both range comparisons, since each is
    // false for it, so the isfinite test is what keeps it out.
    if (errno != 0 || *end != '\0' || !std::isfinite(value) || value < 0 || value > high) {
        return false;
    }
    out = value;
    return true;
}

// A busy server: ten thousand sessions that connect within the first second, log on and
// transfer for about a minute each while new ones take the place of those that leave.
void ApplyLoadPreset(StandinOptions& o)
{
    // Only these five fields are set; everything else, such as the seed or the port, keeps its
    // value. The help text repeats the figures, so change them in both places.
    o.sessionsPerSecond = 10000;
    o.sessionSeconds = 60.0;
    o.maxSessions = 10000;
    o.logLinesPerSecond = 10000;
    o.progressIntervalMs = 100;
}

using ValueSetter = std::function<bool(StandinOptions&, const std::string&)>;

// The table is built on the first call and shared from then on. Returning a reference matters: the
// caller compares an iterator from one call with end() from another, which is valid only within
// the same map. To add an option, enter its name and a setter that returns false for a bad value,
// and describe it in StandinHelpText.
const std::map<std::string, ValueSetter>& ValueOptions()
{
    static const std::map<std::string, ValueSetter> options = {
        {"--address",
         [](StandinOptions& o, const std::string& v) {
             // Used just for the check; the text itself is stored. inet_pton takes the dotted IPv4
             // form only, so "localhost" and "::1" are refused.
             in_addr parsed{};
             if (inet_pton(AF_INET, v.c_str(), &parsed) != 1) {
                 return false;
             }
             o.address = v;
             return true;
         }},
        {"--port",
         [](StandinOptions& o, const std::string& v) {
             // 0 is within the range because it asks the system for a free port.
             long long port = 0;
             if (!ParseInt(v, 0, 65535, port)) {
                 return false;
             }
             o.port = static_cast<int>(port);
             return true;
         }},
        {"--password-file",
         [](StandinOptions& o, const std::string& v) {
             // Stored before the check, which does no harm: a false result makes the parser
             // discard all options.
             o.passwordFile = v;
             return !v.empty();
         }},
        {"--state-file",
         [](StandinOptions& o, const std::string& v) {
             o.stateFile = v;
             return !v.empty();
         }},
        {"--generated-users",
         [](StandinOptions& o, const std::string& v) {
             long long count = 0;
             if (!ParseInt(v, 0, 65535, count)) {
                 return false;
             }
             o.generatedUsers = static_cast<int>(count);
             return true;
         }},
        {"--long-log-line",
         [](StandinOptions& o, const std::string& v) {
             // The upper bound 0xFFFFFE is 16777214, the figure given in the help text. The lower
             // bound is 1, so the field's default of 0 cannot be given as a value.
             long long bytes = 0;
             // The type byte and the text fill at most the protocol's largest payload.
             if (!ParseInt(v, 1, 0xFFFFFE, bytes)) {
                 return false;
             }
             o.longLogLine = static_cast<std::size_t>(bytes);
             return true;
         }},
        {"--sessions-per-second",
         [](StandinOptions& o, const std::string& v) { return ParseRate(v, 1e6, o.sessionsPerSecond); }},
        {"--session-seconds",
         [](StandinOptions& o, const std::string& v) {
             // ParseRate has to run first, as the second test reads the value it has just stored.
             // "0.01" is a valid rate but is refused here for being under 0.05; the upper bound of
             // 86400 seconds is one day.
             return ParseRate(v, 86400, o.sessionSeconds) && o.sessionSeconds >= 0.05;
         }},
        {"--max-sessions",
         [](StandinOptions& o, const std::string& v) {
             long long n = 0;
             // A full list carries at most 65535 sessions.
             if (!ParseInt(v, 0, 65535, n)) {
                 return false;
             }
             o.maxSessions = static_cast<int>(n);
             return true;
         }},
        {"--log-lines-per-second",
         [](StandinOptions& o, const std::string& v) { return ParseRate(v, 1e6, o.logLinesPerSecond); }},
        {"--progress-interval-ms",
         [](StandinOptions& o, const std::string& v) {
             long long ms = 0;
             // The lower bound keeps the interval away from 0; 10 ms still allows up to 100
             // batches a second.
             if (!ParseInt(v, 10, 60000, ms)) {
                 return false;
             }
             o.progressIntervalMs = static_cast<int>(ms);
             return true;
         }},
        {"--seed",
         [](StandinOptions& o, const std::string& v) {
             // Starts at 1 because 0 in the field means a seed from the clock, which would not
             // give a repeatable run. The upper bound is the largest 32-bit value, so the cast
             // below loses nothing.
             long long seed = 0;
             if (!ParseInt(v, 1, 0xFFFFFFFFLL, seed)) {
                 return false;
             }
             o.seed = static_cast<std::uint32_t>(seed);
             return true;
         }},
        {"--fault",
         [](StandinOptions& o, const std::string& v) {
             // An unknown name gives an empty result and ends in the same "invalid value" message
             // as a bad number.
             auto fault = FaultFromName(v);
             if (!fault) {
                 return false;
             }
             o.fault = *fault;
             return true;
         }},
    };
    return options;
}

} // namespace

OptionsResult ParseStandinOptions(const std::vector<std::string>& args)
{
    StandinOptions options;
    // The load preset goes first so that single rate options given with it refine it.
    for (const auto& arg : args) {
        // Applied ahead of the main loop wherever it stands: "--max-sessions 500 --load" and
        // "--load --max-sessions 500" both end with 500 sessions and the other preset rates.
        if (arg == "--load") {
            ApplyLoadPreset(options);
        }
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        // A copy, since the part from "=" on may be cut off below while the error message still
        // quotes the whole argument.
        std::string name = args[i];
        if (name == "--help" || name == "-h") {
            // Parsing goes on after this, so a bad argument still produces an error even when help
            // was asked for.
            options.help = true;
            continue;
        }
        if (name == "--load") {
            continue;
        }
        if (name == "--no-state-file") {
            options.noStateFile = true;
            continue;
        }
        if (name == "--quiet") {
            options.quiet = true;
            continue;
        }
        if (name == "--idle-sessions") {
            options.idleSessions = true;
            continue;
        }
        if (name == "--print-backlog") {
            options.printBacklog = true;
            continue;
        }
        // Stays empty when there is no "=", which is not the same as an empty value:
        // "--state-file=" hands the setter an empty text, and it refuses that, while
        // "--state-file" takes the next argument.
        std::optional<std::string> value;
        // Splits at the first "=", so "--state-file=/tmp/a=b" keeps "/tmp/a=b" as its value. The
        // switches above were compared whole, so "--quiet=1" gets this far, is not in the table
        // and is reported as unknown.
        if (auto eq = name.find('='); eq != std::string::npos && name.rfind("--", 0) == 0) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        auto it = ValueOptions().find(name);
        if (it == ValueOptions().end()) {
            return {std::nullopt, "unknown option '" + args[i] + "' (see --help)"};
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                return {std::nullopt, "option " + name + " needs a value (see --help)"};
            }
            // Steps over the argument used as the value, so the loop does not read it as an
            // option. It is taken even if it starts with a dash: "--port -1" fails on its range,
            // not for lack of a value.
            value = args[++i];
        }
        // A repeated option simply runs its setter again, so the last value counts.
        if (!it->second(options, *value)) {
            return {std::nullopt, "invalid value '" + *value + "' for " + name + " (see --help)"};
        }
    }
    // At this point a path can only have come from --state-file, because the default is filled in
    // further down.
    if (options.noStateFile && !options.stateFile.empty()) {
        return {std::nullopt, "--state-file and --no-state-file exclude each other"};
    }
    if (options.fault == Fault::BadChallenge && options.passwordFile.empty() &&
        std::getenv(kPasswordEnvVar) == nullptr) {
        return {std::nullopt, "--fault bad-challenge needs a password: without one no challenge is sent"};
    }
    // From here on the path is empty exactly when --no-state-file was given.
    if (!options.noStateFile && options.stateFile.empty()) {
        options.stateFile = DefaultStateFilePath();
    }
    return {options, {}};
}

// Only builds the path; it neither looks for the file nor creates folders.
std::string DefaultStateFilePath()
{
    std::string base;
    // Only an absolute path is taken; an empty or relative value falls through to HOME. With HOME
    // set to "/home/demo" the result is "/home/demo/.local/state/quarrow-server-standin/state",
    // and with neither variable usable it is relative to the working directory.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && *state == '/') {
        base = state;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        base = std::string(home) + "/.local/state";
    } else {
        base = ".";
    }
    return base + "/quarrow-server-standin/state";
}

// The password variable's name and the fault list are inserted from their definitions, but
// defaults and ranges are typed into the text. A change to a default in StandinOptions or to a
// bound in ValueOptions must be repeated here.
std::string StandinHelpText()
{
    // The variable's name is wrapped in std::string because a literal and a plain character
    // pointer cannot be joined with "+".
    return std::string(
               "Usage: quarrow-server-standin [options]\n"
               "\n"
               "Speaks the server's side of the Quarrow Server administration protocol, so that\n"
               "the interface can be tried, tested and measured without a real server. It keeps\n"
               "the settings and accounts that an interface sends in a state file, and simulates\n"
               "FTP sessions: clients connect, log on to its accounts, transfer files with\n"
               "progress, and disconnect; the log lines and transfer counts go to every\n"
               "interface that is logged on.\n"
               "\n"
               "Listening:\n"
               "  --address ADDR            IPv4 address to listen on (default 127.0.0.1)\n"
               "  --port N                  port to listen on, 0 picks a free one (default 14147)\n"
               "                            Once listening, \"listening on ADDR:PORT\" is printed on\n"
               "                            standard output.\n"
               "\n"
               "Administration password (there is no built-in one):\n"
               "  --password-file FILE      read it from FILE (its first line); a new password\n"
               "                            sent by an interface is written back to FILE (mode 0600)\n"
               "  environment " +
               std::string(kPasswordEnvVar) +
               "\n"
               "                            used when no --password-file is given; a new password\n"
               "                            sent by an interface then lasts until the stand-in ends\n"
               "  Without a password only connections from 127.0.0.1 are accepted, and they are\n"
               "  logged on without a challenge. With one, every connection gets an MD5 challenge;\n"
               "  a wrong answer is logged and the connection closed.\n"
               "\n"
               "State:\n"
               "  --state-file FILE         where settings and accounts are kept across restarts\n"
               "                            (default $XDG_STATE_HOME/quarrow-server-standin/state,\n"
               "                            else ~/.local/state/quarrow-server-standin/state)\n"
               "  --no-state-file           keep everything in memory only\n"
               "  A missing file starts with defaults: all 60 settings, one group and two users\n"
               "  with shared folders. Neither the administration password nor the TLS key\n"
               "  pass phrase goes into the state file; the file is written whole (temporary\n"
               "  file, then rename) and readable by its owner only.\n"
               "\n"
               "How it answers an interface:\n"
               "  - settings and accounts are sent as blocks; a block sent back is decoded and\n"
               "    checked (table kinds, unique names) and answered with 0 when taken, 1 when not;\n"
               "    the password setting goes out empty, and \"*\" in it keeps the password\n"
               "  - state word: active; locked (no new sessions); offline now (every session is\n"
               "    disconnected); offline once the users have left or once the transfers have\n"
               "    finished (no new sessions meanwhile). Every interface gets each change\n"
               "  - kick ends a session; ban adds its address to the IP filter's blocked list\n"
               "    (setting 41), ends every session from it and refuses it from then on\n"
               "  - the user limit (setting 3) caps the simulated sessions; the admin port\n"
               "    (setting 17) is stored but the stand-in keeps listening where it started\n"
               "\n"
               "Simulated FTP sessions (defaults make a quiet demo):\n"
               "  --sessions-per-second R   new client sessions per second (default 0.3)\n"
               "  --session-seconds S       how long a session stays connected (default 40)\n"
               "  --max-sessions N          most sessions at once, 0-65535 (default 12)\n"
               "  --log-lines-per-second R  extra FTP command log lines per second, besides the\n"
               "                            lines each session logs itself (default 0.5)\n"
               "  --progress-interval-ms N  how often transfer progress is sent, in one batch\n"
               "                            (10-60000, default 1000)\n"
               "  --idle-sessions           sessions log on and stay idle: no transfers, no\n"
               "                            progress (log lines as set above)\n"
               "  --load                    benchmark load: 10000 sessions at once, all connected\n"
               "                            within a second, each logged on and transferring\n"
               "                            within two and staying about 60 s (new ones replace\n"
               "                            those that leave); 10000 extra log lines per second;\n"
               "                            progress every 100 ms; single options refine it\n"
               "  --seed N                  seed of the simulation, for repeatable runs\n"
               "  --generated-users N       add N users (0-65535, five shared folders each) to the\n"
               "                            accounts at start, for measuring the users dialog\n"
               "  --long-log-line BYTES     send every interface one log line of BYTES (1-16777214)\n"
               "                            as soon as it has logged on\n"
               "\n"
               "Faults, for tests of the interface's error handling:\n"
               "  --fault NAME              one of:\n") +
           FaultHelpLines() +
           "\n"
           "Other:\n"
           "  --quiet                   print only the listening line and errors\n"
           "  --print-backlog           once a second print \"backlog N sent B sessions S\n"
           "                            transferring T loggedon L\": bytes queued for the\n"
           "                            interfaces and not yet taken by their sockets, bytes\n"
           "                            taken so far, sessions connected, transfers running\n"
           "                            and interfaces logged on\n"
           "  --help                    show this text\n"
           "\n"
           "Bad options and an address or port that cannot be used end the stand-in with a\n"
           "message on standard error and exit status 2 (options) or 1 (everything else).\n";
}
