#pragma once
// The state file keeps the settings and accounts across restarts.

#include <string>

class ServerData;

enum class StateLoad { Loaded, Missing, Damaged };

StateLoad LoadStateFile(const std::string& path, ServerData& data, std::string& error);
// Written atomically, readable by the owner only.
bool SaveStateFile(const std::string& path, const ServerData& data, std::string& error);
