// The stand-in's state file as found on disk, and its command line: a state file that reads
// must write back to the same content; any arguments parse to options or to an error text.
#include "ServerData.h"
#include "StandinOptions.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    ServerData state;
    std::string error;
    if (state.Deserialize(bytes, error)) {
        const std::string written = state.Serialize();
        ServerData again;
        if (!again.Deserialize(written, error) || again.Serialize() != written) {
            std::abort();
        }
    } else if (error.empty()) {
        std::abort();
    }

    std::vector<std::string> args;
    std::size_t pos = 0;
    while (pos <= bytes.size() && args.size() < 64) {
        const std::size_t end = bytes.find('\0', pos);
        args.emplace_back(
            bytes.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
        if (end == std::string_view::npos) {
            break;
        }
        pos = end + 1;
    }
    const OptionsResult parsed = ParseStandinOptions(args);
    if (parsed.options.has_value() == !parsed.error.empty()) {
        std::abort();
    }
    return 0;
}
