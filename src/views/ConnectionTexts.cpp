#include "views/ConnectionTexts.h"

#include "platform/NumberFormat.h"
#include "platform/Translate.h"
#include "views/UsersListTexts.h"

#include <charconv>
#include <cstdio>

std::string ConnectionIdText(std::int32_t id)
{
    // The longest result, -2147483648 with its terminator, takes 12 bytes.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%06d", static_cast<int>(id));
    return buffer;
}

std::string ProgressText(std::int64_t offset, std::int64_t totalSize)
{
    std::string text = FormatNumberGrouped(offset);
    text.reserve(text.size() + 24);
    text += ' ';
    text += TranslatedView("", UsersListTexts::kBytes);
    // A size of 0 (or a nonsensical negative one) has no meaningful percentage.
    if (totalSize > 0) {
        // %1.1f, rounded as printf rounds, without the cost of printf on every progress entry.
        char buffer[400];
        const auto [end, ec] =
            std::to_chars(buffer, buffer + sizeof buffer,
                          static_cast<double>(offset) / static_cast<double>(totalSize) * 100.0,
                          std::chars_format::fixed, 1);
        text += " (";
        text.append(buffer, ec == std::errc() ? end : buffer);
        text += "%)";
    }
    return text;
}

std::string SpeedText(std::uint32_t bytesPerSecond)
{
    char buffer[48];
    const double speed = bytesPerSecond;
    if (bytesPerSecond > 1048576) {
        std::snprintf(buffer, sizeof buffer, "%1.1f %s", speed / 1024 / 1024,
                      TranslatedView("ConnectionTexts", "MB/秒").data());
    } else if (bytesPerSecond > 1024) {
        std::snprintf(buffer, sizeof buffer, "%1.1f %s", speed / 1024,
                      TranslatedView("ConnectionTexts", "KB/秒").data());
    } else {
        std::snprintf(buffer, sizeof buffer, "%1.1f %s", speed,
                      TranslatedView("ConnectionTexts", "字节/秒").data());
    }
    return buffer;
}
