/*
 * Translates faults to and from their names and builds the help text, all from one table, so a new
 * row reaches both lookups and the help together. Fault::None has no row; the two lookups handle
 * it themselves.
 */
#include "Faults.h"

#include <array>

namespace {

struct FaultEntry
{
    Fault fault;
    std::string_view name;
    std::string_view help;
};

constexpr std::array kFaults = {
    FaultEntry{Fault::ProtocolId, "protocol-id", "greeting with the protocol identifier \"QSX\""},
    FaultEntry{Fault::ServerVersion, "server-version",
               "greeting with server version 0.9.52.0 (a warning only)"},
    FaultEntry{Fault::ProtocolVersion, "protocol-version", "greeting with protocol version 0.1.12.0"},
    FaultEntry{Fault::BadChallenge, "bad-challenge",
               "login challenge whose prefix length exceeds its payload (needs a password)"},
    FaultEntry{Fault::DropMidMessage, "drop-mid-message",
               "after log-on, half of a log line message, then the connection is closed"},
    FaultEntry{Fault::HugeLength, "huge-length", "after log-on, a status header announcing 16777216 bytes"},
    FaultEntry{Fault::Stall, "stall", "accept connections and never send a byte (not even the greeting)"},
    FaultEntry{Fault::GarbageAfterLogon, "garbage-after-logon",
               "after log-on, bytes whose header has command type 3"},
    FaultEntry{Fault::SlowAccept, "slow-accept", "send the greeting only one second after accepting"},
};

} // namespace

std::optional<Fault> FaultFromName(std::string_view name)
{
    // None is a valid answer here, distinct from the empty optional that reports an unknown name.
    if (name == "none") {
        return Fault::None;
    }
    for (const auto& entry : kFaults) {
        if (entry.name == name) {
            return entry.fault;
        }
    }
    return std::nullopt;
}

std::string_view FaultName(Fault fault)
{
    for (const auto& entry : kFaults) {
        if (entry.fault == fault) {
            return entry.name;
        }
    }
    // Reached for Fault::None, and the text is one that FaultFromName accepts again.
    return "none";
}

std::string FaultHelpLines()
{
    std::string lines;
    for (const auto& entry : kFaults) {
        std::string name(entry.name);
        // Pads the name so that the help texts line up. As resize also cuts, names must stay below
        // 22 characters to keep a gap; "garbage-after-logon" has 19 and gets three spaces.
        name.resize(22, ' ');
        lines += "      " + name + std::string(entry.help) + "\n";
    }
    return lines;
}
