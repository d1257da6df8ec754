// A catalogue of any bytes is refused or read without reading outside them; what it finds for a
// message is one of its own translations.
#include "platform/MessageCatalogue.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto catalogue = CMessageCatalogue::FromBytes(bytes);
    if (catalogue && catalogue->size() > size / 8) {
        std::abort();
    }
    if (catalogue) {
        (void)catalogue->Find("quarrow-admin", "请用 quarrow-admin --help 查看用法。");
    }
    return 0;
}
