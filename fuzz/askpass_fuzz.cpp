// What the pass phrase helper and the running program say to each other, of any bytes: a request
// or answer that is taken is built back to the same bytes.
#include "ssh/AskpassRequest.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (const auto request = ParseAskpassRequest(bytes)) {
        if (BuildAskpassRequest(*request) != bytes) {
            std::abort();
        }
        ClassifyAskpassPrompt(request->prompt, request->hint);
        HostKeyDetails(request->prompt);
    }
    if (const auto answer = ParseAskpassAnswer(bytes)) {
        if (BuildAskpassAnswer(*answer) != bytes) {
            std::abort();
        }
    }
    return 0;
}
