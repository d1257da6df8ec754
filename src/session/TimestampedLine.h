#pragma once
// The server's timestamped log lines: a FILETIME taken apart into a calendar date and time, and
// written in the user's own date and time formats.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct CalendarTime
{
    int year = 0;
    int month = 0; // 1-12
    int day = 0;   // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Count of 100-nanosecond intervals since 1601-01-01, without any time-zone adjustment;
// nullopt for values the system cannot represent (the top bit set).
std::optional<CalendarTime> FileTimeToCalendar(std::uint64_t fileTime);

// How the date and time of a timestamped line are written. Each returns empty text when the
// value cannot be formatted.
class CTimestampFormat
{
public:
    virtual ~CTimestampFormat() = default;
    // The user's short date format.
    virtual std::string ShortDate(const CalendarTime& time) const = 0;
    // The user's time format with the hour made 24-hour.
    virtual std::string Time24(const CalendarTime& time) const = 0;
};

// strftime patterns under one C library locale made once. The default constructor takes the
// environment's LC_TIME: its date representation and its time representation made 24-hour.
class CStrftimeTimestampFormat final : public CTimestampFormat
{
public:
    CStrftimeTimestampFormat();
    CStrftimeTimestampFormat(std::string datePattern, std::string timePattern);
    ~CStrftimeTimestampFormat() override;
    CStrftimeTimestampFormat(const CStrftimeTimestampFormat&) = delete;
    CStrftimeTimestampFormat& operator=(const CStrftimeTimestampFormat&) = delete;

    std::string ShortDate(const CalendarTime& time) const override;
    std::string Time24(const CalendarTime& time) const override;

private:
    std::string format(const CalendarTime& time, const std::string& pattern) const;

    void* m_locale = nullptr; // locale_t
    std::string m_datePattern;
    std::string m_timePattern;
};

// The formats timestamped lines use from now on; null goes back to the default
// (CStrftimeTimestampFormat of the environment). The window layer installs its toolkit's.
void SetTimestampFormat(std::shared_ptr<const CTimestampFormat> format);
const CTimestampFormat& CurrentTimestampFormat();

// A strftime time pattern with its hour made 24-hour: %I becomes %H, %l becomes %k, %r becomes
// %H:%M:%S, and %p or %P goes, with one blank next to it.
std::string Make24HourStrftimePattern(std::string_view pattern);

// The same for a Qt time pattern: h and hh become H and HH, the AM/PM field (A, AP, a, ap and
// their mixed cases) and the time zone field (t to tttt) go with one blank next to them; quoted
// text is kept as it is.
std::string Make24HourQtPattern(std::string_view pattern);

// The line of a timestamped payload (type byte, FILETIME high half, low half, text), as bytes
// still to be converted from the network: the text up to its first "-", then the date and
// time, then the rest from the "-" on. Text without "-" is returned alone. The payload must
// hold at least the 9 header bytes.
std::string BuildTimestampedLine(std::string_view payload);

// What a timestamped payload says beside its text: the time its line shows (none when the line
// shows none: no "-" in the text, or a FILETIME the calendar cannot hold) and the session it
// belongs to, the number in "(000042)" before the "-". The payload must hold at least the 9
// header bytes.
struct TimestampedLineParts
{
    std::optional<CalendarTime> time;
    std::optional<std::int32_t> session;
};
TimestampedLineParts SplitTimestampedLine(std::string_view payload);
