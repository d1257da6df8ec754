// quarrow-admin's command line of any words (split at NUL bytes): the global options, then each
// command's own arguments up to the point where it would connect. Every refusal is a CliFailure
// with a message; nothing else escapes. The password comes from a file that does not exist, so
// no command reaches a server.
#include "CommandLine.h"
#include "ScratchFolder.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Without a controlling terminal a password prompt has nowhere to wait for typing.
    static const bool detached = [] {
        setsid();
        unsetenv("QUARROW_ADMIN_PASSWORD");
        return true;
    }();
    (void)detached;
    std::vector<std::string> words = {"quarrow-admin"};
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (std::size_t start = 0; start <= bytes.size();) {
        const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
        words.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    try {
        t_parsed parsed = ParseCommandLine(static_cast<int>(words.size()), argv.data());
        // gencert makes keys and writes files without any server: not a parser.
        if (parsed.help || parsed.version || parsed.command.empty() || parsed.command == "gencert") {
            return 0;
        }
        parsed.options.passwordFile = (ScratchFolder("clioptions_fuzz") / "no-such-file").string();
        RunCommand(parsed);
    } catch (const CliFailure& failure) {
        if (failure.message.empty() || failure.code < kExitFailed || failure.code > kExitConnection) {
            std::abort();
        }
    }
    return 0;
}
