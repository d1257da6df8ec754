/*
 * Checks address filter entries from two sides: whether an entry is well formed, and whether it
 * matches a given IPv4 address. The matching tests send an address to the matcher both as a number
 * and as dotted text. For entries between slashes the tests set up a fake reverse lookup, whose
 * name table is filled inside the test and read when a match asks for a name. Patterns that are
 * costly or too large to compile must come back as plain "no match" without an exception. The two
 * sides can differ: "*" matches every address the table tries but is refused as an entry.
 */
#include "local/AddressFilter.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// The first octet goes into the top byte, so numeric order is the order of the dotted form: Ip(10,
// 0, 0, 1) is 0x0A000001. The parts are unsigned, so shifting 200 by 24 stays defined. Each must
// be at most 255, or its high bits run into the octet before it.
constexpr std::uint32_t Ip(unsigned a, unsigned b, unsigned c, unsigned d)
{
    return (a << 24) | (b << 16) | (c << 8) | d;
}

// The entry is taken by value because the check may rewrite its argument; the rewritten text is
// dropped here. Tests that need it call IsValidAddressFilter directly on their own string.
bool Valid(std::string entry, bool wildcards = true)
{
    return IsValidAddressFilter(entry, wildcards);
}

bool Matches(std::string_view filter, std::uint32_t address)
{
    return MatchesAddressFilter(filter, address, FormatIPv4(address));
}

// Answers reverse lookups from a fixed table for the duration of a test.
class FakeHostNames : public ::testing::Test
{
protected:
    // The lookup captures the fixture, so TearDown has to replace it before the fixture is
    // destroyed. It reads the table at the time of the call, which lets a test add names after
    // this has run.
    void SetUp() override
    {
        SetHostNameLookup([this](std::uint32_t address) -> std::optional<std::string> {
            auto it = names.find(address);
            if (it == names.end()) {
                return std::nullopt;
            }
            return it->second;
        });
    }
    void TearDown() override { SetHostNameLookup({}); }

    std::map<std::uint32_t, std::string> names;
};

} // namespace

TEST(AddressFilterCheck, AcceptsEachForm)
{
    const char* valid[] = {"192.168.1.10",
                           "192.168.*.*",
                           "1?2.*.3.4",
                           "10.0.1?.*",
                           "999.1.1.1",
                           "10.0.0.1-10.0.0.99",
                           "192.168.0.0/255.255.0.0",
                           "/abc/",
                           "/a/",
                           "/^ftp[0-9]+$/"};
    for (const char* entry : valid) {
        EXPECT_TRUE(Valid(entry)) << entry;
    }
}

TEST(AddressFilterCheck, RejectsMalformedEntries)
{
    const char* invalid[] = {"*",
                             "192.168.1",
                             "192.168.1.1.1",
                             ".1.2.3",
                             "1.2.3.",
                             "1..2.3",
                             "1.2.3.4 ",
                             "",
                             "1.2.3.a",
                             "192.168.0.0/24",
                             "10.0.0.*-10.0.0.9",
                             "10.0.0.1-10.0.0.*",
                             "1.2.3.4-5.6.7.8-9.9.9.9",
                             "1.2.3.4/255.0.0.0/1.1.1.1",
                             "1.2.3.4-",
                             "-1.2.3.4",
                             "//",
                             "/",
                             "/[/",
                             "/(/"};
    for (const char* entry : invalid) {
        EXPECT_FALSE(Valid(entry)) << '"' << entry << '"';
    }
    // The second argument turns wildcards off. Both forms, a star and a question mark, then have
    // to fail.
    EXPECT_FALSE(Valid("192.168.*.*", false));
    EXPECT_FALSE(Valid("1?2.1.1.1", false));
}

TEST(AddressFilterCheck, CollapsesWildcardRunsAndLeavesOtherFormsAlone)
{
    const std::pair<const char*, const char*> cases[] = {
        {"1.2.**.?*", "1.2.*.*"}, {"1.*?*?.3.4", "1.*.3.4"}, {"??*.1.1.1", "*.1.1.1"},
        {"1.?*?.1.1", "1.*.1.1"}, {"??.1.1.1", "??.1.1.1"},  {"10.0.0.1-10.0.0.99", "10.0.0.1-10.0.0.99"},
        {"/a.*?b/", "/a.*?b/"},
    };
    for (const auto& [entry, normal] : cases) {
        std::string text = entry;
        ASSERT_TRUE(IsValidAddressFilter(text)) << entry;
        EXPECT_EQ(text, normal);
    }
}

TEST(AddressFilterMatch, WildcardsRangesAndMasks)
{
    struct Case
    {
        const char* filter;
        std::uint32_t address;
        bool matches;
    };
    const Case cases[] = {
        {"*", Ip(8, 8, 8, 8), true},
        {"192.168.1.10", Ip(192, 168, 1, 10), true},
        {"192.168.1.10", Ip(192, 168, 1, 100), false},
        {"192.168.*.1", Ip(192, 168, 10, 1), true},
        {"192.168.*.1", Ip(192, 168, 10, 2), false},
        {"192.168.*", Ip(192, 168, 1, 1), false}, // the pattern ends before the text
        {"192.168.*.*", Ip(192, 168, 0, 255), true},
        {"1?2.*.3.4", Ip(172, 9, 3, 4), true},
        {"1?2.*.3.4", Ip(12, 9, 3, 4), false},
        {"10.0.1?.*", Ip(10, 0, 15, 7), true},
        {"10.0.1?.*", Ip(10, 0, 1, 7), false},
        {"10.0.0.1-10.0.0.99", Ip(10, 0, 0, 1), true},
        {"10.0.0.1-10.0.0.99", Ip(10, 0, 0, 99), true},
        {"10.0.0.1-10.0.0.99", Ip(10, 0, 0, 100), false},
        {"10.0.0.1-10.0.0.99", Ip(10, 0, 0, 0), false},
        {"10.0.0.9-10.0.0.1", Ip(10, 0, 0, 5), false},
        {"1.0.0.0-200.0.0.0", Ip(128, 0, 0, 1), true}, // compared unsigned
        {"192.168.0.0/255.255.0.0", Ip(192, 168, 77, 3), true},
        {"192.168.0.0/255.255.0.0", Ip(192, 169, 0, 0), false},
        {"0.0.0.0/0.0.0.0", Ip(1, 2, 3, 4), true},
        {"-10.0.0.1", Ip(10, 0, 0, 1), false},
        {"10.0.0.1/", Ip(10, 0, 0, 1), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Matches(c.filter, c.address), c.matches) << c.filter << " vs " << FormatIPv4(c.address);
    }
}

TEST_F(FakeHostNames, RegexMatchesTheWholeResolvedName)
{
    names[Ip(10, 0, 0, 5)] = "ftp42";
    names[Ip(10, 0, 0, 6)] = "myftp42.example";
    names[Ip(10, 0, 0, 7)] = "FTP42";
    EXPECT_TRUE(Matches("/ftp[0-9]+/", Ip(10, 0, 0, 5)));
    EXPECT_FALSE(Matches("/ftp[0-9]+/", Ip(10, 0, 0, 6))); // not a search inside the name
    EXPECT_TRUE(Matches("/.*ftp[0-9]+\\..*/", Ip(10, 0, 0, 6)));
    EXPECT_FALSE(Matches("/ftp[0-9]+/", Ip(10, 0, 0, 7))); // case-sensitive
    EXPECT_FALSE(Matches("/.*/", Ip(10, 0, 0, 8)));        // no name found
    EXPECT_FALSE(Matches("/[/", Ip(10, 0, 0, 5)));         // does not compile
}

TEST_F(FakeHostNames, RunawayBacktrackingIsNoMatchNotAnError)
{
    // Without a "b" in the name no match exists, but the nested stars can split the 64 letters in
    // an enormous number of ways before that is known.
    names[Ip(10, 0, 0, 1)] = std::string(64, 'a') + "!";
    // Starts as true so that the last check fails if the call never assigns a result.
    bool matched = true;
    EXPECT_NO_THROW(matched = Matches("/(a*)*(a*)*b/", Ip(10, 0, 0, 1)));
    EXPECT_FALSE(matched);
}

TEST_F(FakeHostNames, AMatchOverItsStepLimitDoesNotMatch)
{
    // The first branch backtracks exponentially before the second would match everything.
    const char* filter = "/(?:a|a)*c|.*/";
    // Two letters give just four ways through (?:a|a)*, so the second branch is soon reached and
    // matches.
    names[Ip(10, 0, 0, 1)] = "aab";
    // With 48 letters the first branch has about 2 to the 48th ways to fail, so the limit ends the
    // attempt before ".*" is tried.
    names[Ip(10, 0, 0, 2)] = std::string(48, 'a') + "b";
    EXPECT_TRUE(Matches(filter, Ip(10, 0, 0, 1)));
    EXPECT_FALSE(Matches(filter, Ip(10, 0, 0, 2)));
}

TEST_F(FakeHostNames, ExpressionsOverACompileLimitAreInvalidAndMatchNothing)
{
    names[Ip(10, 0, 0, 1)] = "a";
    const std::string tooLong = "/" + std::string(3000, 'a') + "/";
    // If it were compiled, this would match the name "a", so the false result below comes from the
    // refusal and not from the text.
    const std::string tooDeep = "/" + std::string(200, '(') + "a" + std::string(200, ')') + "/";
    for (const std::string& entry : {tooLong, tooDeep}) {
        EXPECT_FALSE(Valid(entry)) << entry.size();
        EXPECT_FALSE(Matches(entry, Ip(10, 0, 0, 1))) << entry.size();
    }
    // With its two slashes this entry has 2048 characters and is still accepted.
    const std::string longest = "/" + std::string(2046, 'a') + "/";
    EXPECT_TRUE(Valid(longest));
}

TEST_F(FakeHostNames, PatternsThatHungTheOldEngineEndAtOnce)
{
    // Found by fuzzing: the former regex library's compiler looped for ever on this entry.
    names[Ip(10, 0, 0, 1)] = "a";
    EXPECT_TRUE(Valid("/()++(?#)a/"));
    // The empty group and the empty comment consume nothing, which leaves "a" to match the whole
    // name.
    EXPECT_TRUE(Matches("/()++(?#)a/", Ip(10, 0, 0, 1)));
}

TEST(AddressFilterLocal, PrivateAndLoopbackRanges)
{
    const std::pair<std::uint32_t, bool> cases[] = {
        {Ip(127, 255, 0, 1), true},    {Ip(10, 1, 2, 3), true},    {Ip(172, 16, 0, 0), true},
        {Ip(172, 31, 255, 255), true}, {Ip(192, 168, 5, 5), true}, {Ip(169, 254, 3, 3), true},
        {Ip(172, 32, 0, 1), false},    {Ip(11, 0, 0, 1), false},   {Ip(192, 169, 0, 1), false},
        {Ip(8, 8, 8, 8), false},
    };
    for (const auto& [address, local] : cases) {
        EXPECT_EQ(IsLocalAddress(address), local) << FormatIPv4(address);
    }
}
