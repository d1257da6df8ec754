/*
 * Takes apart the server's timestamped log payloads and builds the lines shown for them.
 * BuildTimestampedLine decodes the FILETIME, turns it into a calendar date and has the installed
 * CTimestampFormat write it between the text's prefix and its first "-"; SplitTimestampedLine
 * reads the same payload but returns the time and session number as values. The installed format
 * and its generation counter are shared by all threads, while the formatted text of the latest
 * second is cached per thread. The two pattern converters remove the 12-hour parts of a locale's
 * time format before it is used.
 */
#include "session/TimestampedLine.h"

#include <cstdint>
#include <ctime>
#include <langinfo.h>
#include <locale.h>

namespace {

// Being a local static, the pointer is constructed on first use, so it is ready even for calls
// made during static initialization elsewhere. Null means that the default has not been made yet.
std::shared_ptr<const CTimestampFormat>& installedFormat()
{
    static std::shared_ptr<const CTimestampFormat> format;
    return format;
}

// Counts the installed formats, so that texts written in an earlier one are not used again.
std::uint64_t& formatGeneration()
{
    static std::uint64_t generation = 0;
    return generation;
}

// The date and time texts of one second: a busy server sends thousands of lines in the same
// second, and writing them in the locale's formats costs more than the rest of the line.
struct SecondTexts
{
    // The counter starts at 0, so this value cannot match at first and a thread's first line fills
    // the cache, even for second 0.
    std::uint64_t generation = ~std::uint64_t{0};
    std::uint64_t second = 0;
    std::string text; // "date time ", or less when a part cannot be formatted
};

locale_t asLocale(void* locale)
{
    return static_cast<locale_t>(locale);
}

// Needs at least four bytes, as the indexing is unchecked. Going through unsigned char keeps bytes
// from 0x80 up from being sign-extended over the higher ones.
std::uint32_t readLittleEndian32(std::string_view bytes)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[3])) << 24;
}

// Blanks a time pattern puts around its AM/PM field: a space, U+00A0 or U+202F.
std::size_t blankBefore(const std::string& text)
{
    if (!text.empty() && text.back() == ' ') {
        return 1;
    }
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\xC2\xA0") == 0) {
        return 2;
    }
    if (text.size() >= 3 && text.compare(text.size() - 3, 3, "\xE2\x80\xAF") == 0) {
        return 3;
    }
    return 0;
}

// `i` may equal the text's length, which gives an empty rest and 0; a larger value would make
// substr throw.
std::size_t blankAt(std::string_view text, std::size_t i)
{
    const std::string_view rest = text.substr(i);
    if (rest.starts_with(' ')) {
        return 1;
    }
    if (rest.starts_with("\xC2\xA0")) {
        return 2;
    }
    if (rest.starts_with("\xE2\x80\xAF")) {
        return 3;
    }
    return 0;
}

// Drops the AM/PM field that ends at `next` in `text` (already copied up to it) with one blank:
// the one before it, or else the one after it. Returns where reading goes on.
std::size_t dropMarker(std::string& out, std::string_view pattern, std::size_t next)
{
    // Only one side loses its blank, so neighbouring fields stay apart: "%I:%M %p %Z" becomes
    // "%H:%M %Z", and a leading "%p %I" becomes "%H".
    if (const std::size_t before = blankBefore(out)) {
        out.erase(out.size() - before);
        return next;
    }
    return next + blankAt(pattern, next);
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
    // Days are counted from 0000-03-01 in eras of 400 years, or 146097 days. Starting years in
    // March puts the leap day last, so it does not shift the months before it. For 1970-01-01, z
    // is 719468, era 4, dayOfEra 135080, yearOfEra 369 and dayOfYear 306.
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // The month counted from March as 0. Day 306 gives 10, which becomes January, day 1; January
    // and February belong to the next calendar year, so 369 + 1600 + 1 is 1970.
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

CStrftimeTimestampFormat::CStrftimeTimestampFormat()
    : m_locale(newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr))), m_datePattern("%x"),
      m_timePattern("%H:%M:%S")
{
    // Without a locale the initial patterns stay, and format() falls back to the process's current
    // locale.
    if (m_locale == nullptr) {
        return;
    }
    if (const char* date = nl_langinfo_l(D_FMT, asLocale(m_locale)); date != nullptr && *date != '\0') {
        m_datePattern = date;
    }
    // The locale's time may use %I, %r or %p, so it is converted here once rather than for each
    // line.
    if (const char* time = nl_langinfo_l(T_FMT, asLocale(m_locale)); time != nullptr && *time != '\0') {
        m_timePattern = Make24HourStrftimePattern(time);
    }
}

CStrftimeTimestampFormat::CStrftimeTimestampFormat(std::string datePattern, std::string timePattern)
    : m_locale(newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr))),
      m_datePattern(std::move(datePattern)), m_timePattern(std::move(timePattern))
{}

CStrftimeTimestampFormat::~CStrftimeTimestampFormat()
{
    if (m_locale != nullptr) {
        freelocale(asLocale(m_locale));
    }
}

std::string CStrftimeTimestampFormat::ShortDate(const CalendarTime& time) const
{
    return format(time, m_datePattern);
}

std::string CStrftimeTimestampFormat::Time24(const CalendarTime& time) const
{
    return format(time, m_timePattern);
}

std::string CStrftimeTimestampFormat::format(const CalendarTime& time, const std::string& pattern) const
{
    std::tm tm{};
    tm.tm_year = time.year - 1900;
    tm.tm_mon = time.month - 1;
    tm.tm_mday = time.day;
    tm.tm_hour = time.hour;
    tm.tm_min = time.minute;
    tm.tm_sec = time.second;
    char buffer[128];
    // strftime returns 0 when the result and its terminator do not fit the buffer, whose contents
    // are then unspecified. Building the string from the length turns that into empty text.
    const std::size_t length =
        m_locale != nullptr ? strftime_l(buffer, sizeof(buffer), pattern.c_str(), &tm, asLocale(m_locale))
                            : std::strftime(buffer, sizeof(buffer), pattern.c_str(), &tm);
    return std::string(buffer, length);
}

void SetTimestampFormat(std::shared_ptr<const CTimestampFormat> format)
{
    installedFormat() = std::move(format);
    // Without this step, threads would go on showing text cached in the old format until the
    // second changes.
    ++formatGeneration();
}

// The default is made on first need and then stays installed. The reference is borrowed:
// SetTimestampFormat can destroy the object behind it, so don't keep it across such a call.
const CTimestampFormat& CurrentTimestampFormat()
{
    std::shared_ptr<const CTimestampFormat>& format = installedFormat();
    if (!format) {
        format = std::make_shared<CStrftimeTimestampFormat>();
    }
    return *format;
}

std::string Make24HourStrftimePattern(std::string_view pattern)
{
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A "%" at the very end has no field letter and is copied as it is.
        if (pattern[i] != '%' || i + 1 >= pattern.size()) {
            out += pattern[i];
            continue;
        }
        const char field = pattern[++i];
        switch (field) {
        case 'I':
            out += "%H";
            break;
        case 'l':
            out += "%k";
            break;
        case 'r':
            out += "%H:%M:%S";
            break;
        case 'p':
        case 'P':
            // dropMarker returns the next position to read, and the loop's own increment follows,
            // hence the 1 taken off.
            i = dropMarker(out, pattern, i + 1) - 1;
            break;
        // Copying both characters together also keeps "%%p" intact: the second "%" is consumed
        // here and cannot start a field with the "p".
        default:
            out += '%';
            out += field;
            break;
        }
    }
    return out;
}

std::string Make24HourQtPattern(std::string_view pattern)
{
    // "h:mm:ss AP t" becomes "H:mm:ss": the AM/PM field takes the blank before it, and the zone
    // field then takes the blank that was left between them.
    std::string out;
    bool quoted = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\'') {
            quoted = !quoted; // '' inside or outside quotes is a literal quote either way
            out += c;
        } else if (quoted) {
            out += c;
        } else if (c == 'h') {
            out += 'H';
        } else if (c == 'A' || c == 'a') {
            std::size_t next = i + 1;
            if (next < pattern.size() && (pattern[next] == 'P' || pattern[next] == 'p')) {
                ++next;
            }
            i = dropMarker(out, pattern, next) - 1;
        } else if (c == 't') {
            // The time zone: the server's times are shown as they come, not moved to a zone.
            std::size_t next = i + 1;
            while (next < pattern.size() && pattern[next] == 't') {
                ++next;
            }
            i = dropMarker(out, pattern, next) - 1;
        } else {
            out += c;
        }
    }
    return out;
}

namespace {

// The high half comes first, at offset 1 after the type byte, and the low half at offset 5, though
// each half is itself little-endian.
std::uint64_t fileTimeOf(std::string_view payload)
{
    return static_cast<std::uint64_t>(readLittleEndian32(payload.substr(1))) << 32 |
           readLittleEndian32(payload.substr(5));
}

} // namespace

TimestampedLineParts SplitTimestampedLine(std::string_view payload)
{
    TimestampedLineParts parts;
    const std::string_view text = payload.substr(9);
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) {
        return parts;
    }
    // The time is set before the prefix is checked, so a line without a session number still
    // returns its time.
    parts.time = FileTimeToCalendar(fileTimeOf(payload));
    std::string_view prefix = text.substr(0, dash);
    while (!prefix.empty() && prefix.back() == ' ') {
        prefix.remove_suffix(1);
    }
    // Two parentheses around one to ten digits. Ten digits always fit the 64-bit `id`, so the loop
    // cannot overflow.
    if (prefix.size() < 3 || prefix.size() > 12 || prefix.front() != '(' || prefix.back() != ')') {
        return parts;
    }
    std::int64_t id = 0;
    for (const char c : prefix.substr(1, prefix.size() - 2)) {
        if (c < '0' || c > '9') {
            return parts;
        }
        id = id * 10 + (c - '0');
    }
    // "(000042)" gives 42, while "(3000000000)" passes the digit check but exceeds 32 bits and
    // leaves the session empty.
    if (id <= INT32_MAX) {
        parts.session = static_cast<std::int32_t>(id);
    }
    return parts;
}

std::string BuildTimestampedLine(std::string_view payload)
{
    const std::string_view text = payload.substr(9);
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) {
        return std::string(text);
    }
    const std::uint64_t fileTime = fileTimeOf(payload);
    // "(000042)- text" becomes "(000042) ", then date and time with a blank after each, then "-
    // text".
    std::string line(text.substr(0, dash));
    line += ' ';
    thread_local SecondTexts cached;
    const std::uint64_t second = fileTime / 10000000ULL;
    // Both keys must match: the second alone would miss a format change. FILETIMEs differing only
    // below 10000000 units share one text.
    if (cached.generation != formatGeneration() || cached.second != second) {
        cached.generation = formatGeneration();
        cached.second = second;
        cached.text.clear();
        // A time that cannot be converted leaves the cached text empty, and that result is cached
        // too; the line then has just the added blank before its "-".
        if (const auto time = FileTimeToCalendar(fileTime)) {
            const CTimestampFormat& format = CurrentTimestampFormat();
            for (const std::string& part : {format.ShortDate(*time), format.Time24(*time)}) {
                if (!part.empty()) {
                    cached.text += part;
                    cached.text += ' ';
                }
            }
        }
    }
    line += cached.text;
    line += text.substr(dash);
    return line;
}
