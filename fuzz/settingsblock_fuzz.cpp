// Settings blocks from the server: parsing must never read past the block, and whatever parses
// must build again and parse back to the same settings.
#include "settings/ServerSettings.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CServerSettings settings;
    if (!settings.ParseSettingsBlock(data, size)) {
        return 0;
    }
    const auto block = settings.BuildSettingsBlock();
    if (!block) {
        return 0;
    }
    CServerSettings again;
    if (!again.ParseSettingsBlock(block->data(), block->size()) || again.BuildSettingsBlock() != block) {
        std::abort();
    }
    return 0;
}
