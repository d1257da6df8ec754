/*
 * Reads a typed port list into a sorted, duplicate-free text. ReadPortList keeps what came before
 * a bad entry, while NormalisePortList turns the same result into all or nothing.
 */
#include "settings/PortList.h"

#include "settings/SettingNumberText.h"

#include <set>

namespace {

constexpr std::string_view kFullWidthComma = "\xEF\xBC\x8C"; // "，"

// Length of the separator at `pos`, 0 when there is none.
std::size_t SeparatorAt(std::string_view text, std::size_t pos)
{
    if (text[pos] == ' ') {
        return 1;
    }
    // substr shortens itself near the end of the text, so a cut-off comma simply does not match.
    if (text.substr(pos, kFullWidthComma.size()) == kFullWidthComma) {
        return kFullWidthComma.size();
    }
    return 0;
}

std::string JoinPorts(const std::set<int>& ports)
{
    std::string result;
    for (const int port : ports) {
        if (!result.empty()) {
            result += ' ';
        }
        result += std::to_string(port);
    }
    return result;
}

} // namespace

t_portlist ReadPortList(std::string_view text)
{
    t_portlist result;
    // The set does both the sorting and the removal of duplicates.
    std::set<int> ports;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (const std::size_t separator = SeparatorAt(text, pos); separator != 0) {
            pos += separator;
            continue;
        }
        const std::size_t start = pos;
        while (pos < text.size() && SeparatorAt(text, pos) == 0) {
            ++pos;
        }
        const std::int64_t port = SettingNumberFromText(text.substr(start, pos - start));
        if (port < 1 || port > 65535) {
            result.valid = false;
            // Leaving the loop still joins the ports read so far: "990 21 0 80" gives "21 990"
            // with valid false.
            break;
        }
        ports.insert(static_cast<int>(port));
    }
    result.ports = JoinPorts(ports);
    return result;
}

std::optional<std::string> NormalisePortList(std::string_view text)
{
    t_portlist list = ReadPortList(text);
    if (!list.valid) {
        return std::nullopt;
    }
    return std::move(list.ports);
}
