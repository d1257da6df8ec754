#pragma once
// Command-line options of the server stand-in.

#include "Faults.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct StandinOptions
{
    std::string address = "127.0.0.1";
    int port = 14147; // 0: let the system pick a free port
    std::string passwordFile;
    std::string stateFile; // empty with noStateFile: keep everything in memory
    bool noStateFile = false;

    // Simulation rates. The defaults make a quiet demo.
    double sessionsPerSecond = 0.3;
    double sessionSeconds = 40.0;
    int maxSessions = 12;
    double logLinesPerSecond = 0.5;
    int progressIntervalMs = 1000;
    bool idleSessions = false; // logged on and idle: no transfers
    std::uint32_t seed = 0;    // 0: seeded from the clock

    // Benchmark loads beside the simulation.
    int generatedUsers = 0;      // extra users added to the accounts (when no state file holds them)
    std::size_t longLogLine = 0; // bytes of one log line sent to each interface as it logs on

    Fault fault = Fault::None;
    bool quiet = false;
    bool printBacklog = false; // once a second, the output queued for the interfaces
    bool help = false;
};

// The environment variable that may hold the administration password.
inline constexpr const char* kPasswordEnvVar = "QUARROW_STANDIN_PASSWORD";

struct OptionsResult
{
    std::optional<StandinOptions> options;
    std::string error; // set when options is empty
};

OptionsResult ParseStandinOptions(const std::vector<std::string>& args);
std::string StandinHelpText();
// Where the state file goes when no --state-file is given.
std::string DefaultStateFilePath();
