// Bytes from the server become the program's text: the result is always valid UTF-8, empty
// only for empty bytes, valid UTF-8 comes through untouched, and what comes out can always be
// sent back.
#include "platform/TextConv.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string text = ConvFromNetwork(bytes);
    if (!IsValidUtf8(text) || text.empty() != bytes.empty()) {
        std::abort();
    }
    if (IsValidUtf8(bytes) && text != bytes) {
        std::abort();
    }
    const auto sent = ConvToNetwork(text);
    if (!sent || *sent != text) {
        std::abort();
    }
    if (!IsValidUtf8(bytes) && ConvToNetwork(bytes)) {
        std::abort();
    }
    return 0;
}
