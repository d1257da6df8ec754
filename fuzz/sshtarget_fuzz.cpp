// "[user@]host[:port]" of any bytes: what is taken can never reach ssh as an option, and
// writing it back reads the same.
#include "ssh/SshTarget.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    const auto target = ParseSshTarget(text, &why);
    if (!target) {
        if (why.empty()) {
            std::abort();
        }
        return 0;
    }
    if (!IsSshHostText(target->host) || (!target->user.empty() && target->user.front() == '-') ||
        target->port > 65535) {
        std::abort();
    }
    const auto again = ParseSshTarget(SshTargetText(*target));
    if (!again || again->user != target->user || again->host != target->host || again->port != target->port) {
        std::abort();
    }
    return 0;
}
