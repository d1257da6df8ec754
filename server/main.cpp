// The server stand-in: speaks the server's side of the administration protocol on one machine.

#include "PasswordSource.h"
#include "ServerData.h"
#include "StandinOptions.h"
#include "StandinServer.h"
#include "StateFile.h"
#include "local/AddressFilter.h"
#include "platform/MessageLoop.h"

#include <csignal>
#include <iostream>
#include <pthread.h>
#include <thread>

namespace {

constexpr int kExitBadOptions = 2;
constexpr int kExitFailure = 1;

int Fail(const std::string& message, int code = kExitFailure)
{
    std::cerr << "quarrow-server-standin: " << message << std::endl;
    return code;
}

sigset_t StopSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

// Ends the loop on SIGINT or SIGTERM, so that the stand-in stops cleanly. The signals are
// blocked first thing in main, so that every thread started later blocks them too.
void WatchStopSignals(CMessageLoop& loop)
{
    std::thread([signals = StopSignals(), &loop] {
        int received = 0;
        sigwait(&signals, &received);
        loop.Quit();
    }).detach();
}

} // namespace

int main(int argc, char** argv)
{
    const sigset_t stopSignals = StopSignals();
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    OptionsResult parsed = ParseStandinOptions(args);
    if (!parsed.options) {
        return Fail(parsed.error, kExitBadOptions);
    }
    const StandinOptions& options = *parsed.options;
    if (options.help) {
        std::cout << StandinHelpText();
        return 0;
    }

    std::string error;
    PasswordSource password;
    if (!password.Load(options.passwordFile, kPasswordEnvVar, error)) {
        return Fail(error);
    }
    ServerData data = ServerData::Defaults();
    if (!options.stateFile.empty()) {
        switch (LoadStateFile(options.stateFile, data, error)) {
        case StateLoad::Damaged:
            return Fail(error);
        case StateLoad::Missing:
            if (!SaveStateFile(options.stateFile, data, error)) {
                return Fail(error);
            }
            break;
        case StateLoad::Loaded:
            break;
        }
    }

    data.FillWithGeneratedUsers(options.generatedUsers);

    // Simulated clients have no host names; a name filter must never wait for the resolver.
    SetHostNameLookup([](std::uint32_t) { return std::optional<std::string>(); });
    CMessageLoop& loop = CMessageLoop::ForThread();
    WatchStopSignals(loop);
    StandinServer server(options, std::move(password), std::move(data));
    if (!server.Start(error)) {
        return Fail(error);
    }
    std::cout << "listening on " << options.address << ":" << server.ListeningPort() << std::endl;
    if (!options.quiet) {
        std::cerr << "quarrow-server-standin: "
                  << (server.Password().HasPassword()
                          ? "administration password set"
                          : "no administration password: only 127.0.0.1 may connect")
                  << "; state file: " << (options.stateFile.empty() ? "none" : options.stateFile)
                  << (options.fault != Fault::None ? "; fault: " + std::string(FaultName(options.fault)) : "")
                  << std::endl;
    }
    loop.Run();
    return 0;
}
