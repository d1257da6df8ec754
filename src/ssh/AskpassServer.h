#pragma once
// The running program's end of the pass phrase helper: a Unix socket in a directory only this
// user can enter, a random token in ssh's environment, and the peer's user checked on every
// connection. Each request is answered from a posted task, never from inside the socket's
// callback, since the answer may need a modal dialog.

#include "ssh/AskpassRequest.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* kAskpassSocketVariable = "QUARROW_ASKPASS_SOCKET";
inline constexpr const char* kAskpassTokenVariable = "QUARROW_ASKPASS_TOKEN";

class CAskpassServer
{
public:
    // The answer to one request; nullopt refuses it.
    using Handler = std::function<std::optional<std::string>(const t_askpassrequest& request)>;

    explicit CAskpassServer(Handler handler);
    // Removes the socket and its directory.
    ~CAskpassServer();
    CAskpassServer(const CAskpassServer&) = delete;
    CAskpassServer& operator=(const CAskpassServer&) = delete;

    bool Start(std::string& error);
    // What ssh needs in its environment to use `helper` (our program's path) as its askpass.
    std::vector<std::string> SshEnvironment(const std::string& helper) const;

private:
    void OnAcceptReady();
    void Answer(int fd, const t_askpassrequest& request);

    Handler m_handler;
    std::string m_directory;
    std::string m_socketPath;
    std::string m_token;
    int m_listen = -1;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The path of the running program, for SSH_ASKPASS.
std::string OwnProgramPath();

// In the helper: whether this process was started by ssh as our askpass.
bool IsAskpassHelperCall();
// The helper's whole work: asks the running program, prints the answer for ssh. Exit code.
int RunAskpassHelper(int argc, char** argv);
