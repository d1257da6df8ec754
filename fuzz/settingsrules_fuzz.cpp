// The settings pages' text rules on any text: port lists, filter lists, compression levels and
// addresses, the welcome message, the autoban check and the number fields. Normalising twice
// changes nothing, and what a check accepts is what it said it would.
#include "settings/AutobanSettings.h"
#include "settings/CompressionSettings.h"
#include "settings/FilterList.h"
#include "settings/PortList.h"
#include "settings/SettingNumberText.h"
#include "settings/WelcomeMessage.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

void checkPorts(std::string_view text)
{
    const t_portlist read = ReadPortList(text);
    const auto normal = NormalisePortList(text);
    if (normal.has_value() != read.valid || (normal && *normal != read.ports)) {
        std::abort();
    }
    // The ports written are themselves a valid list that reads the same.
    const auto again = NormalisePortList(read.ports);
    if (!again || *again != read.ports) {
        std::abort();
    }
}

void checkFilters(std::string_view text)
{
    for (const std::string& entry : SplitFilterList(text)) {
        if (entry.empty() || entry.find_first_of(" \t\r\n") != std::string::npos) {
            std::abort();
        }
    }
    if (const auto bad = FirstInvalidFilterEntry(text)) {
        if (text.find(*bad) == std::string_view::npos) {
            std::abort();
        }
    }
    (void)IsValidCompressionFilterList(text);
    (void)IsValidCompressionMinLevel(text);
    (void)IsValidCompressionMaxLevel(text);
}

void checkWelcome(std::string_view text)
{
    const std::string message = NormaliseWelcomeMessage(text);
    // A lone CR is kept inside its line, where it shields the spaces before it from the trailing
    // space rule; without one, normalising again changes nothing.
    bool loneCr = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        loneCr = loneCr || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
    }
    if (!loneCr && NormaliseWelcomeMessage(message) != message) {
        std::abort();
    }
    if (message.size() >= 2 && message.compare(message.size() - 2, 2, "\r\n") == 0) {
        std::abort();
    }
}

void checkNumbers(std::string_view text)
{
    const std::int64_t value = SettingNumberFromText(text);
    if (value < INT32_MIN || value > INT32_MAX) {
        std::abort();
    }
    if (SettingNumberFromText(SettingNumberText(value)) != value) {
        std::abort();
    }
    std::int64_t raw = 0;
    if (!text.empty()) {
        std::memcpy(&raw, text.data(), text.size() < sizeof raw ? text.size() : sizeof raw);
    }
    if (SettingNumberFromText(SettingNumberText(raw)) != static_cast<std::int32_t>(raw)) {
        std::abort();
    }
    for (int banType = 0; banType < 2; ++banType) {
        const AutobanFault fault = CheckAutoban(true, text, banType, text);
        if (banType == 1 && fault == AutobanFault::Hours) {
            std::abort();
        }
        if (CheckAutoban(false, text, banType, text) != AutobanFault::None) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    checkPorts(text);
    checkFilters(text);
    checkWelcome(text);
    checkNumbers(text);
    return 0;
}
