/*
 * Tests the checks behind the passive mode page: the address of the lookup page, the port range,
 * and the combined check of all fields. CheckPasvValues looks first at the field that belongs to
 * the chosen IP type and then, if custom ports are on, at the range, and it returns the first
 * failure.
 */
#include "settings/PasvSettings.h"

#include <gtest/gtest.h>

TEST(PasvSettings, UrlNeedsAHostWithoutSpaces)
{
    const struct
    {
        const char* url;
        bool valid;
    } cases[] = {
        {"http://", false},
        {"", false},
        {"http://ip.example.org", true},
        {"ip.example.org/check.php", true},
        {"http://ip.example.org/check.php?x=a b", true}, // spaces after the host do not matter
        {"http://ip example.org/", false},
        {"http:///path", false},
        {"/path", false},
        {"HTTP://ip.example.org", true}, // not skipped: "HTTP:" is taken as the host
        {"HTTP:// ip.example.org", true},
        {"https://ip.example.org", true},
        {" ip.example.org", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsValidPasvUrl(c.url), c.valid) << '"' << c.url << '"';
    }
}

TEST(PasvSettings, PortRangeBoundsAndOrder)
{
    // Both ends are inclusive within 1 to 65535, and equal ends make a valid range of one port.
    const struct
    {
        std::int64_t low, high;
        bool valid;
    } cases[] = {
        {20, 30, true},    {30, 20, false}, {0, 30, false},       {1, 65535, true}, {5000, 5000, true},
        {1, 65536, false}, {-1, 10, false}, {65535, 65535, true}, {0, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsValidPasvPortRange(c.low, c.high), c.valid) << c.low << '-' << c.high;
    }
}

TEST(PasvSettings, ChecksRunInPageOrder)
{
    auto values = [](int type, const char* address, const char* url, bool ports, const char* low,
                     const char* high) {
        t_pasvvalues v;
        v.ipType = type;
        v.address = address;
        v.url = url;
        v.useCustomPorts = ports;
        v.minPort = low;
        v.maxPort = high;
        return v;
    };
    // Type 1 needs an address, type 2 a URL, and type 0 neither. With custom ports on, "50100x"
    // and "50000" read as 50100 and 50000, a reversed range, and empty fields read as 0. With the
    // option off the port texts are ignored.
    const struct
    {
        t_pasvvalues values;
        PasvCheck expected;
    } cases[] = {
        {values(0, "", "", false, "", ""), PasvCheck::Ok},
        {values(0, "", "http://", false, "", ""), PasvCheck::Ok}, // URL only checked for type 2
        {values(1, "", "", false, "", ""), PasvCheck::BadAddress},
        {values(1, "ftp.example.org", "", false, "", ""), PasvCheck::Ok},
        {values(1, "", "http://", true, "0", "0"), PasvCheck::BadAddress},
        {values(2, "", "http://", true, "0", "0"), PasvCheck::BadUrl},
        {values(2, "", "http://ip.example.org/", true, "0", "0"), PasvCheck::BadPortRange},
        {values(0, "", "", true, "50000", "50100"), PasvCheck::Ok},
        {values(0, "", "", true, "50100x", "50000"), PasvCheck::BadPortRange},
        {values(0, "", "", true, "", ""), PasvCheck::BadPortRange},
        {values(0, "", "", false, "", ""), PasvCheck::Ok},
        {values(0, "", "", true, "20abc", "30"), PasvCheck::Ok}, // leading integer of each field
    };
    int row = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(CheckPasvValues(c.values), c.expected) << "row " << row;
        ++row;
    }
}
