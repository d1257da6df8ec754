/*
 * Packs speed limit rules into 13 bytes, reads them back and decides which rule applies at a given
 * local time. The wire form has no flag for the date or the two times: zero bytes stand for a
 * disabled part, and decoding derives the enabled fields from that. For a decision,
 * FirstActiveRule asks IsActiveAt of the rules in list order and stops at the first yes.
 */
#include "accounts/SpeedLimit.h"

#include "accounts/WireBytes.h"

namespace {

constexpr int kSecondsPerDay = 86400;

int SecondsOfDay(int h, int m, int s)
{
    return h * 3600 + m * 60 + s;
}

bool AllZero(const std::uint8_t* p, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        if (p[i] != 0) {
            return false;
        }
    }
    return true;
}

// Reads a from/to time; false when a part is out of range.
bool ReadTime(const std::uint8_t* p, int& enabled, CSpeedLimit::t_time& time)
{
    // Three zero bytes mean no bound, so an enabled 00:00:00 has no form of its own here. The
    // caller's time is left as it was.
    if (AllZero(p, 3)) {
        enabled = 0;
        return true;
    }
    enabled = 1;
    time.h = p[0];
    time.m = p[1];
    time.s = p[2];
    return time.h <= 23 && time.m <= 59 && time.s <= 59;
}

std::uint8_t* WriteTime(std::uint8_t* out, int enabled, const CSpeedLimit::t_time& time)
{
    out[0] = enabled ? static_cast<std::uint8_t>(time.h) : 0;
    out[1] = enabled ? static_cast<std::uint8_t>(time.m) : 0;
    out[2] = enabled ? static_cast<std::uint8_t>(time.s) : 0;
    return out + 3;
}

} // namespace

t_ruletime t_ruletime::FromTm(const std::tm& tm)
{
    t_ruletime t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.dayOfWeek = tm.tm_wday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    return t;
}

t_ruletime t_ruletime::Now()
{
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return FromTm(tm);
}

std::uint8_t* CSpeedLimit::Encode(std::uint8_t* out) const
{
    out = wire::WriteBE16(out, wire::Clamp16(speed));
    if (dateEnabled) {
        out = wire::WriteBE16(out, static_cast<std::uint16_t>(date.y));
        *out++ = static_cast<std::uint8_t>(date.m);
        *out++ = static_cast<std::uint8_t>(date.d);
    } else {
        out = wire::WriteBE16(out, 0);
        *out++ = 0;
        *out++ = 0;
    }
    out = WriteTime(out, fromEnabled, fromTime);
    out = WriteTime(out, toEnabled, toTime);
    *out++ = static_cast<std::uint8_t>(weekdays);
    return out;
}

const std::uint8_t* CSpeedLimit::Decode(const std::uint8_t* data, std::size_t length)
{
    // This one test covers the fixed offsets read below: speed 0-1, date 2-5, from 6-8, to 9-11,
    // weekdays 12. A later null return can leave the rule partly overwritten, since fields are set
    // before they are checked.
    if (data == nullptr || length < static_cast<std::size_t>(kEncodedSize)) {
        return nullptr;
    }
    speed = wire::ReadBE16(data);
    if (AllZero(data + 2, 4)) {
        dateEnabled = 0;
    } else {
        dateEnabled = 1;
        date.y = wire::ReadBE16(data + 2);
        date.m = data[4];
        date.d = data[5];
        if (date.y < 1900 || date.y > 3000 || date.m < 1 || date.m > 12 || date.d < 1 || date.d > 31) {
            return nullptr;
        }
    }
    if (!ReadTime(data + 6, fromEnabled, fromTime) || !ReadTime(data + 9, toEnabled, toTime)) {
        return nullptr;
    }
    weekdays = data[12];
    return data + kEncodedSize;
}

bool CSpeedLimit::IsActiveAt(const t_ruletime& t) const
{
    // An enabled date takes the place of the weekday mask, which is then not looked at.
    if (dateEnabled) {
        if (t.year != date.y || t.month != date.m || t.day != date.d) {
            return false;
        }
    } else {
        // 13 is a shift by 6 plus a spare 7 that keeps the sum positive for a negative day: Sunday
        // 0 gives 13 % 7 = 6, Monday 1 gives 14 % 7 = 0.
        int bit = ((t.dayOfWeek % 7) + 13) % 7; // Monday is bit 0
        if ((weekdays & (1 << bit)) == 0) {
            return false;
        }
    }
    const int now = SecondsOfDay(t.hour, t.minute, t.second);
    const int from = SecondsOfDay(fromTime.h, fromTime.m, fromTime.s);
    const int to = SecondsOfDay(toTime.h, toTime.m, toTime.s);
    if (fromEnabled && toEnabled) {
        // Measuring from the start lets a window cross midnight. For 22:00 to 06:00 the span is
        // 21600 - 79200 + 86400 = 28800; at 01:00 the offset is 3600 - 79200 + 86400 = 10800,
        // inside, while noon gives 50400, outside. Both ends are inclusive.
        int span = to - from;
        if (span < 0) {
            span += kSecondsPerDay;
        }
        int offset = now - from;
        if (offset < 0) {
            offset += kSecondsPerDay;
        }
        return offset <= span;
    }
    if (fromEnabled) {
        return now >= from;
    }
    if (toEnabled) {
        return now <= to;
    }
    return true;
}

const CSpeedLimit* FirstActiveRule(const std::vector<CSpeedLimit>& rules, const t_ruletime& time)
{
    for (const CSpeedLimit& rule : rules) {
        if (rule.IsActiveAt(time)) {
            // Points into the caller's vector, so it holds until that vector is changed.
            return &rule;
        }
    }
    return nullptr;
}
