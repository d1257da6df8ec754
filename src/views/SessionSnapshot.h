#pragma once
// One session as a snapshot of the connection list gives it (the shell tool's `sessions`): the
// texts the list shows, and for a transfer that no progress entry has reached yet, its progress
// from the offset and size the full list carried. The speed needs two offsets some time apart, so
// until a progress entry came it is not known, and neither is the time left.

#include "views/Connection.h"

#include <cstdint>
#include <optional>
#include <string>

struct t_sessionsnapshot
{
    std::string progressText;           // empty without a transfer
    std::optional<std::uint32_t> speed; // bytes per second; nullopt when not measured
    std::string speedText;              // empty when not measured
    std::int64_t secondsLeft = -1;      // -1 when not known
    std::string timeLeftText;           // empty when not known
};

t_sessionsnapshot SnapshotOf(const t_connection& connection);
