// Settings import files of any content: reading ends without a fault, and settings that read
// write out to a text that reads back to the same settings.
#include "SettingsText.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CServerSettings settings;
    std::string error;
    if (!ReadSettingsText(text, settings, error)) {
        if (error.empty()) {
            std::abort();
        }
        return 0;
    }
    const std::string written = WriteSettingsText(settings, "");
    CServerSettings again;
    if (!ReadSettingsText(written, again, error) || WriteSettingsText(again, "") != written) {
        std::abort();
    }
    return 0;
}
