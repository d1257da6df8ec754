#pragma once
// What the metrics endpoint tells about one server, as last seen.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

struct t_servermetrics
{
    std::string name;
    // Logged on, the server's state known, and the server heard from lately: the values are
    // current. Otherwise they are the last ones known.
    bool up = false;
    // The server refused the password; nothing is retried until the metrics are restarted.
    bool passwordRefused = false;
    std::optional<std::uint16_t> stateWord; // none before the server ever told it
    int sessions = 0;
    int loggedOnSessions = 0;
    int uploads = 0;   // sessions sending a file to the server
    int downloads = 0; // sessions fetching a file from it
    int listings = 0;  // sessions fetching a folder listing
    std::uint64_t bytesReceived = 0;
    std::uint64_t bytesSent = 0;
    // The server's log lines by their type byte.
    std::array<std::uint64_t, 256> logLines{};
    std::uint64_t reconnects = 0;
};
