/*
 * Turns dates, times of day and weekday numbers into text by filling a std::tm and running it
 * through strftime_l under one process-wide locale object. That object appears on first use and
 * builds its handle lazily. Setting a locale therefore just frees the old handle and stores the
 * name, and the next text requested builds the new handle.
 */
#include "accounts/LocaleTimeText.h"

#include "platform/TextConv.h"

#include <ctime>
#include <locale.h>

namespace {

struct TimeLocale
{
    std::string name;
    locale_t handle = static_cast<locale_t>(nullptr);

    ~TimeLocale() { Release(); }

    void Release()
    {
        if (handle != static_cast<locale_t>(nullptr)) {
            freelocale(handle);
            handle = static_cast<locale_t>(nullptr);
        }
    }

    locale_t Get()
    {
        if (handle == static_cast<locale_t>(nullptr)) {
            handle = newlocale(LC_TIME_MASK, name.c_str(), static_cast<locale_t>(nullptr));
            if (handle == static_cast<locale_t>(nullptr)) {
                handle = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr));
            }
        }
        return handle;
    }
};

TimeLocale& timeLocale()
{
    static TimeLocale locale;
    return locale;
}

std::string Format(const char* pattern, const std::tm& tm)
{
    char buffer[128];
    // strftime_l returns 0 when the text and its terminator do not fit in the 128 bytes, and the
    // result is then an empty string.
    std::size_t n = strftime_l(buffer, sizeof buffer, pattern, &tm, timeLocale().Get());
    std::string text(buffer, n);
    // A locale whose code set is not UTF-8 gives bytes in its own code page.
    return IsValidUtf8(text) ? text : ConvFromNetwork(text);
}

} // namespace

void SetTimeTextLocale(std::string name)
{
    TimeLocale& locale = timeLocale();
    locale.Release();
    locale.name = std::move(name);
}

std::string FormatLocaleDate(int year, int month, int day)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    // The weekday and day of year, for locales whose date text shows them.
    std::tm probe = tm;
    // timegm gives -1 on failure but also for 23:59:59 on 31 December 1969; noon keeps a valid
    // date from landing on that value.
    probe.tm_hour = 12;
    if (timegm(&probe) != static_cast<std::time_t>(-1)) {
        tm.tm_wday = probe.tm_wday;
        tm.tm_yday = probe.tm_yday;
    }
    return Format("%x", tm);
}

std::string FormatLocaleTime(int hour, int minute, int second)
{
    std::tm tm{};
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_mday = 1;
    return Format("%X", tm);
}

std::string AbbreviatedWeekdayName(int dayOfWeek)
{
    std::tm tm{};
    // Brings any int into 0..6: 8 gives 1, and -1 gives -1 + 7 = 6, Saturday.
    tm.tm_wday = ((dayOfWeek % 7) + 7) % 7;
    tm.tm_mday = 1;
    return Format("%a", tm);
}
