#pragma once
// Which session bus a test gives the program it starts. Inside run-in-desktop-session.sh the
// program gets the private bus made there (or none); run on its own, a test gives it none, on
// purpose: never the machine's bus, nor one that libdbus would start by itself on a display.

#include <cstdlib>
#include <string>

inline constexpr char kSessionBusVariable[] = "DBUS_SESSION_BUS_ADDRESS";
// An address libdbus cannot use: connecting fails at once, and nothing is autolaunched.
inline constexpr char kNoSessionBus[] = "disabled:";

// The world run-in-desktop-session.sh made ("bus", "keyring-asks" ...), or "no-bus" outside it.
inline std::string DesktopMode()
{
    const char* mode = std::getenv("QUARROW_DESKTOP_MODE");
    return mode != nullptr && mode[0] != '\0' ? mode : "no-bus";
}

// The bus address to give the program: the harness's, or none.
inline std::string SessionBusForProgram()
{
    const char* address = std::getenv(kSessionBusVariable);
    return std::getenv("QUARROW_DESKTOP_MODE") != nullptr && address != nullptr ? address : kNoSessionBus;
}
