// Reads arbitrary bytes as one speed limit rule; a rule that reads must write back the same 13
// bytes, and its activity test and display line must cope with any stored values.
#include "accounts/RuleList.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CSpeedLimit rule;
    const std::uint8_t* end = rule.Decode(data, size);
    if (end == nullptr) {
        return 0;
    }
    if (end != data + CSpeedLimit::kEncodedSize) {
        std::abort();
    }
    std::uint8_t out[CSpeedLimit::kEncodedSize];
    if (rule.Encode(out) != out + sizeof out || std::memcmp(out, data, sizeof out) != 0) {
        std::abort();
    }
    t_ruletime t;
    if (size >= 20) {
        const std::uint8_t* extra = data + CSpeedLimit::kEncodedSize;
        t.year = 1900 + extra[0] * 4;
        t.month = 1 + extra[1] % 12;
        t.day = 1 + extra[2] % 31;
        t.dayOfWeek = extra[3] % 7;
        t.hour = extra[4] % 24;
        t.minute = extra[5] % 60;
        t.second = extra[6] % 60;
    }
    (void)rule.IsActiveAt(t);
    (void)FormatRuleLine(rule);
    return 0;
}
