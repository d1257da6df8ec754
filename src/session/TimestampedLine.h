#pragma once
// The server's timestamped log lines: a FILETIME taken apart into a calendar date and time.

#include <cstdint>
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

// The date in the user's short date format (LC_TIME's date representation) and the time as
// 24-hour "HH:MM:SS". Empty when it cannot be formatted.
std::string FormatShortDate(const CalendarTime& time);
std::string FormatTime24(const CalendarTime& time);

// Overrides the short date format (a strftime format); an empty text goes back to the locale's.
void SetShortDateFormat(std::string format);

// The line of a timestamped payload (type byte, FILETIME high half, low half, text), as bytes
// still to be converted from the network: the text up to its first "-", then the date and
// time, then the rest from the "-" on. Text without "-" is returned alone. The payload must
// hold at least the 9 header bytes.
std::string BuildTimestampedLine(std::string_view payload);
