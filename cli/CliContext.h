#pragma once
// What every command of the shell tool shares: the global options, the exit codes, the one
// connection, and the way a failure is told.

#include "AdminClient.h"
#include "local/SavedServers.h"

class CCliSshTunnel;

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum ExitCode : int {
    kExitOk = 0,
    kExitFailed = 1,     // the server refused, or the operation failed
    kExitUsage = 2,      // bad command line
    kExitConnection = 3, // no connection, or the login failed
};

struct t_globaloptions
{
    std::string host = "127.0.0.1";
    unsigned port = 14147;
    // A saved server of the window, by name: its address, port and saved password stand in for
    // --host, --port and the password prompt.
    std::string server;
    std::string passwordFile;
    std::string ssh;         // "[user@]host[:port]": through an SSH tunnel, host then as seen there
    std::string sshIdentity; // ssh's -i
    int timeoutMs = 10000;
    bool color = true;       // on a terminal only
    bool quiet = false;      // no information lines of the connection on stderr
    bool askPassword = true; // on the terminal, when no file, environment or saved server gives one
};

// A command's failure: its exit code and the one line that says what and why.
struct CliFailure
{
    int code;
    std::string message;
};

class CCliContext
{
public:
    explicit CCliContext(t_globaloptions options);
    ~CCliContext();
    CCliContext(const CCliContext&) = delete;
    CCliContext& operator=(const CCliContext&) = delete;

    const t_globaloptions& Options() const { return m_options; }

    // Connects and logs on at the first call; throws CliFailure (code 3) when that fails.
    CAdminClient& Client();

    // Sends a command; throws CliFailure (code 3) when the connection is gone.
    void Send(AdminMessageId commandId, const std::vector<std::uint8_t>& payload = {});
    // Waits for a reply of this ID; throws CliFailure (code 3) when the connection closes or
    // the time runs out first.
    t_servermessage AwaitReply(AdminMessageId commandId);

private:
    t_globaloptions m_options;
    std::unique_ptr<CCliSshTunnel> m_tunnel; // outlives the connection through it
    std::unique_ptr<CAdminClient> m_client;
};

// A number of seconds as the options take it ("2", "0.25"; the same in every locale) in
// milliseconds; nullopt for anything else, a negative number or more than kMaxOptionSeconds.
inline constexpr double kMaxOptionSeconds = 1000000;
std::optional<int> SecondsToMs(std::string_view text);

[[noreturn]] void FailUsage(const std::string& message);
// --server NAME: the window's saved server of that name, read from the interface settings file,
// which is never written here; throws CliFailure (code 2) when none has the name.
t_serverlogin LookUpSavedServer(const std::string& name);
// Refuses --json (code 2) for a command that prints no data, so that a script never takes its
// plain output for JSON.
void RefuseJson(const std::string& command, const std::vector<std::string>& args);
[[noreturn]] void FailOperation(const std::string& message);
