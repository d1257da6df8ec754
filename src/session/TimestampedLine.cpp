#include "session/TimestampedLine.h"

#include <ctime>
#include <langinfo.h>
#include <locale.h>

namespace {

std::string& dateFormatOverride()
{
    static std::string format;
    return format;
}

std::string localeDateFormat()
{
    std::string result = "%x";
    locale_t user = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
    if (user != static_cast<locale_t>(nullptr)) {
        const char* format = nl_langinfo_l(D_FMT, user);
        if (format != nullptr && *format != '\0') {
            result = format;
        }
        freelocale(user);
    }
    return result;
}

std::string formatWithLocale(const CalendarTime& time, const std::string& format)
{
    std::tm tm{};
    tm.tm_year = time.year - 1900;
    tm.tm_mon = time.month - 1;
    tm.tm_mday = time.day;
    tm.tm_hour = time.hour;
    tm.tm_min = time.minute;
    tm.tm_sec = time.second;
    char buffer[128];
    std::size_t length = 0;
    locale_t user = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
    if (user != static_cast<locale_t>(nullptr)) {
        length = strftime_l(buffer, sizeof(buffer), format.c_str(), &tm, user);
        freelocale(user);
    } else {
        length = std::strftime(buffer, sizeof(buffer), format.c_str(), &tm);
    }
    return std::string(buffer, length);
}

std::uint32_t readLittleEndian32(std::string_view bytes)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[3])) << 24;
}

} // namespace

std::optional<CalendarTime> FileTimeToCalendar(std::uint64_t fileTime)
{
    if (fileTime >= 0x8000000000000000ULL) {
        return std::nullopt;
    }
    const std::uint64_t seconds = fileTime / 10000000ULL;
    const auto secondOfDay = static_cast<int>(seconds % 86400);
    // Days since 1601-01-01 moved to days since 1970-01-01, then the civil calendar.
    const std::int64_t days = static_cast<std::int64_t>(seconds / 86400) - 134774;
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    CalendarTime result;
    result.day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    result.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    result.year = static_cast<int>(yearOfEra + era * 400 + (result.month <= 2 ? 1 : 0));
    result.hour = secondOfDay / 3600;
    result.minute = secondOfDay / 60 % 60;
    result.second = secondOfDay % 60;
    return result;
}

void SetShortDateFormat(std::string format)
{
    dateFormatOverride() = std::move(format);
}

std::string FormatShortDate(const CalendarTime& time)
{
    const std::string& format = dateFormatOverride();
    return formatWithLocale(time, format.empty() ? localeDateFormat() : format);
}

std::string FormatTime24(const CalendarTime& time)
{
    return formatWithLocale(time, "%H:%M:%S");
}

std::string BuildTimestampedLine(std::string_view payload)
{
    const std::string_view text = payload.substr(9);
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) {
        return std::string(text);
    }
    const std::uint64_t fileTime = static_cast<std::uint64_t>(readLittleEndian32(payload.substr(1))) << 32 |
                                   readLittleEndian32(payload.substr(5));
    std::string line(text.substr(0, dash));
    line += ' ';
    if (const auto time = FileTimeToCalendar(fileTime)) {
        const std::string date = FormatShortDate(*time);
        if (!date.empty()) {
            line += date;
            line += ' ';
        }
        const std::string clock = FormatTime24(*time);
        if (!clock.empty()) {
            line += clock;
            line += ' ';
        }
    }
    line += text.substr(dash);
    return line;
}
