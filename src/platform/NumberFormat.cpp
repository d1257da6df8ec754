/*
 * Writes a signed 64-bit number in decimal with a separator between groups of three digits. The
 * separator is a single string for the process, filled when first needed and read without a lock,
 * so it must not be changed while another thread formats.
 */
#include "platform/NumberFormat.h"

#include <langinfo.h>
#include <locale.h>

namespace {

std::string userSeparator()
{
    std::string result = ",";
    locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (user != static_cast<locale_t>(nullptr)) {
        const char* sep = nl_langinfo_l(THOUSEP, user);
        if (sep != nullptr && *sep != '\0') {
            // Copied before freelocale, which may release the text sep points to.
            result = sep;
        }
        freelocale(user);
    }
    return result;
}

std::string& separator()
{
    static std::string value = userSeparator();
    return value;
}

} // namespace

void SetThousandsSeparator(std::string value)
{
    separator() = std::move(value);
}

const std::string& ThousandsSeparator()
{
    return separator();
}

std::string FormatNumberGrouped(std::int64_t value)
{
    // Work on the magnitude as unsigned so INT64_MIN has no overflow.
    std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    const std::string& sep = separator();
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 * sep.size() + 1);
    if (value < 0) {
        out.push_back('-');
    }
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // True when the digits left form whole groups: in 1234567 it holds at i = 1 (6 left) and i
        // = 4 (3 left), giving 1,234,567.
        if (i != 0 && (digits.size() - i) % 3 == 0) {
            out += sep;
        }
        out.push_back(digits[i]);
    }
    return out;
}
