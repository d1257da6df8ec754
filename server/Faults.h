#pragma once
// Deliberate misbehaviour for end-to-end tests of the interface's error handling.

#include "protocol/AdminProtocol.h"

#include <optional>
#include <string>
#include <string_view>

enum class Fault {
    None,
    ProtocolId,        // greeting starts with another protocol identifier
    ServerVersion,     // greeting announces another server version (only a warning for the peer)
    ProtocolVersion,   // greeting announces another protocol version
    BadChallenge,      // login challenge whose prefix length runs past its payload
    DropMidMessage,    // after log-on, half a message and then the connection is closed
    HugeLength,        // after log-on, a message header announcing 16 MiB of payload
    Stall,             // the connection is accepted and then nothing is ever sent
    GarbageAfterLogon, // after log-on, bytes that are no valid message
    SlowAccept,        // the greeting follows only a second after the connection is accepted
};

std::optional<Fault> FaultFromName(std::string_view name);
std::string_view FaultName(Fault fault);
// One line per fault for the help text.
std::string FaultHelpLines();

// What the greeting announces with a given fault.
inline constexpr char kProtocolId[3] = {'Q', 'S', 'V'};
inline constexpr char kWrongProtocolId[3] = {'Q', 'S', 'X'};
inline constexpr unsigned kServerVersion = kAdminInterfaceVersion;
inline constexpr unsigned kOtherServerVersion = 0x00093400;
inline constexpr unsigned kProtocolVersion = kAdminProtocolVersion;
inline constexpr unsigned kOtherProtocolVersion = 0x00010C00;
inline constexpr unsigned kHugeLength = 0x01000000;
