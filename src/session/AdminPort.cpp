/*
 * Recognises the admin port switch at the start of the joined command line and stores the port in
 * the options, provided the last server is the local one.
 */
#include "session/AdminPort.h"

#include "local/Options.h"
#include "session/LeadingInt.h"

std::string JoinCommandLine(int argc, const char* const* argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            line += ' ';
        }
        line += argv[i];
    }
    return line;
}

AdminPortResult HandleAdminPortCommandLine(std::string_view commandLine, COptions& options)
{
    constexpr std::string_view kSwitch = "/adminport ";
    // The trailing space belongs to the switch, so "/adminport" alone is NotThisMode, not BadPort.
    if (commandLine.size() < kSwitch.size() || commandLine.substr(0, kSwitch.size()) != kSwitch) {
        return AdminPortResult::NotThisMode;
    }
    const int port = ReadLeadingInt(commandLine.substr(kSwitch.size()));
    // Accepts 2 to 65534; 1 and 65535 are refused.
    if (port < 2 || port > 65534) {
        return AdminPortResult::BadPort;
    }
    if (options.GetOptionText(COptions::LastServerAddress) != "127.0.0.1") {
        return AdminPortResult::NotLocalServer;
    }
    options.SetOptionNumber(COptions::LastServerPort, port);
    return AdminPortResult::Stored;
}
