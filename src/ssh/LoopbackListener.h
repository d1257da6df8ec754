#pragma once
// The local end of a tunnel: a port on 127.0.0.1 that ssh listens on. Another local user could
// take a free port first; ssh then fails to listen (ExitOnForwardFailure) and we must not
// connect to whatever holds the port. So the tunnel counts as ready only once the kernel shows
// the listener on that port among ssh's own descriptors.

#include <sys/types.h>

// A port on 127.0.0.1 that is free at the moment of the call (0 when none could be found).
unsigned PickFreeLoopbackPort();

// True when the process `pid` holds a socket listening on 127.0.0.1:port (from /proc).
bool ProcessListensOnLoopback(pid_t pid, unsigned port);
