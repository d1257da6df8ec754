#pragma once
// Whether a block fits one message of the administration protocol. A message whose payload is
// longer than the server reads makes the server end the connection, and the edits with it, so
// every front end asks here before it sends a block.

#include <cstddef>
#include <optional>
#include <string>

// True when a payload of this many bytes can go out as one message.
bool FitsOneMessage(std::size_t payloadBytes);

// Why a payload of this many bytes cannot go out, in the program's words; nullopt when it fits.
std::optional<std::string> MessageSizeProblem(std::size_t payloadBytes);
