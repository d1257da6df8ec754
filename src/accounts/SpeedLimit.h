#pragma once
// One speed limit rule: a limit in kB/s for a window of the day, on chosen weekdays or on one
// calendar date. Rule lists are ordered; the first rule active at the current time applies.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <vector>

// A local time broken down the way the rules compare it.
struct t_ruletime
{
    int year = 1970;
    int month = 1;     // 1-12
    int day = 1;       // 1-31
    int dayOfWeek = 4; // 0 = Sunday
    int hour = 0;
    int minute = 0;
    int second = 0;

    static t_ruletime FromTm(const std::tm& tm);
    // The current local time.
    static t_ruletime Now();
};

class CSpeedLimit
{
public:
    struct t_date
    {
        int y = 0;
        int m = 0;
        int d = 0;
        bool operator==(const t_date&) const = default;
    };
    struct t_time
    {
        int h = 0;
        int m = 0;
        int s = 0;
        bool operator==(const t_time&) const = default;
    };

    static constexpr int kEncodedSize = 13;
    // The largest speed the 16-bit wire field can carry.
    static constexpr int kMaxSpeed = 65535;
    // Weekday mask bits: bit 0 Monday ... bit 6 Sunday.
    static constexpr int kAllWeekdays = 0x7F;

    int dateEnabled = 0;
    t_date date;
    int fromEnabled = 0;
    int toEnabled = 0;
    t_time fromTime;
    t_time toTime;
    int speed = 10;
    int weekdays = 0;

    int EncodedSize() const { return kEncodedSize; }
    // Writes the 13-byte wire form and returns the position after it. A speed outside 0..65535
    // is written as the nearest end of that range.
    std::uint8_t* Encode(std::uint8_t* out) const;
    // Reads the wire form from at most `length` bytes; returns the position after it, or null
    // when fewer than 13 bytes are available or a date or time part is out of range.
    const std::uint8_t* Decode(const std::uint8_t* data, std::size_t length);

    bool IsActiveAt(const t_ruletime& time) const;

    bool operator==(const CSpeedLimit&) const = default;
};

// The first rule of the list active at `time`, or null when none is.
const CSpeedLimit* FirstActiveRule(const std::vector<CSpeedLimit>& rules, const t_ruletime& time);
