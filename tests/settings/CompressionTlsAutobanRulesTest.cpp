// Text rules of the compression, TLS and autoban pages: compression levels and the address list
// without compression, the implicit TLS ports, and the autoban limits.
#include "settings/AutobanSettings.h"
#include "settings/CompressionSettings.h"
#include "settings/PortList.h"

#include <gtest/gtest.h>

namespace {

// One text is tried in both level fields, so each row shows where the two ranges differ; 8 is the
// one level valid in both.
struct LevelCase
{
    const char* text;
    bool validMin;
    bool validMax;
};

// The test body below runs once for each listed case, and GetParam returns the case of that run.
class CompressionLevelTest : public testing::TestWithParam<LevelCase>
{
};

TEST_P(CompressionLevelTest, LowestOneToEightHighestEightToNine)
{
    EXPECT_EQ(IsValidCompressionMinLevel(GetParam().text), GetParam().validMin) << GetParam().text;
    EXPECT_EQ(IsValidCompressionMaxLevel(GetParam().text), GetParam().validMax) << GetParam().text;
}

// The leading integer decides: " 8x" counts as 8 and passes in both fields, while an empty text or
// "x" passes in neither. The rows 0, 1, 8, 9 and 10 stand on either side of the limits.
INSTANTIATE_TEST_SUITE_P(Cases, CompressionLevelTest,
                         testing::Values(LevelCase{"0", false, false}, LevelCase{"1", true, false},
                                         LevelCase{"7", true, false}, LevelCase{"8", true, true},
                                         LevelCase{"9", false, true}, LevelCase{"10", false, false},
                                         LevelCase{"", false, false}, LevelCase{"x", false, false},
                                         LevelCase{" 8x", true, true}, LevelCase{"-1", false, false}));

struct FilterListCase
{
    const char* text;
    bool valid;
};

class CompressionFilterListTest : public testing::TestWithParam<FilterListCase>
{
};

TEST_P(CompressionFilterListTest, EveryEntryMustBeAnAddressFilter)
{
    EXPECT_EQ(IsValidCompressionFilterList(GetParam().text), GetParam().valid) << GetParam().text;
}

// Entries are split at blanks and line breaks but not at tabs, so two addresses with a tab between
// them are one bad entry. Repeated and trailing separators do no harm, yet a leading one produces
// an empty entry that fails. A lone star is refused here, although the admin page's address list
// accepts it.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompressionFilterListTest,
    testing::Values(FilterListCase{"", true}, FilterListCase{"192.168.*.*\r\n10.0.0.1-10.0.0.9", true},
                    FilterListCase{"192.168.*.*\n10.0.0.1-10.0.0.9", true},
                    FilterListCase{"10.0.0.1   10.0.0.2\r\n\r\n", true},
                    FilterListCase{"192.168.0.0/255.255.0.0 /^ftp[0-9]+$/", true},
                    // A leading line break leaves an empty first entry.
                    FilterListCase{"\r\n192.168.*.*", false}, FilterListCase{" 10.0.0.1", false},
                    FilterListCase{"*", false}, FilterListCase{"10.0.0.1 *", false},
                    FilterListCase{"10.0.0.1 192.168.1", false}, FilterListCase{"10.0.0.1\t10.0.0.2", false},
                    FilterListCase{"192.168.0.0/24", false}));

struct PortsCase
{
    const char* text;
    // The ports collected before reading stopped; they are expected even when the list is invalid.
    const char* ports;
    bool valid;
};

class ImplicitPortsTest : public testing::TestWithParam<PortsCase>
{
};

TEST_P(ImplicitPortsTest, CollectsPortsUpToTheFirstBadOne)
{
    const t_portlist result = ReadPortList(GetParam().text);
    EXPECT_EQ(result.ports, GetParam().ports) << GetParam().text;
    EXPECT_EQ(result.valid, GetParam().valid) << GetParam().text;
}

// Blanks and the full-width comma separate entries, and the ports come out sorted and without
// duplicates. Reading ends at the first bad entry: "995 990 0 21 22" keeps 995 and 990, stops at 0
// and ignores 21 and 22. Text glued to a number is skipped, so "990abc" is a valid 990, but "990
// abc" has a second entry that is bad. That is also why "990,991" with an ASCII comma yields 990
// alone.
INSTANTIATE_TEST_SUITE_P(Cases, ImplicitPortsTest,
                         testing::Values(PortsCase{"990，991", "990 991", true},
                                         PortsCase{"991 990 991", "990 991", true},
                                         PortsCase{"  990  ，  ", "990", true}, PortsCase{"", "", true},
                                         PortsCase{"990abc", "990", true}, PortsCase{"990 abc", "990", false},
                                         PortsCase{"995 990 0 21 22", "990 995", false},
                                         PortsCase{"65536", "", false}, PortsCase{"1 65535", "1 65535", true},
                                         PortsCase{"990,991", "990", true}));

// The limits are kept as the texts typed in the fields. A ban type of 0 uses the hours and a type
// of 1 is permanent; the name is printed when a case fails.
struct AutobanCase
{
    const char* name;
    bool enabled;
    const char* attempts;
    int banType;
    const char* hours;
    AutobanFault fault;
};

class AutobanTest : public testing::TestWithParam<AutobanCase>
{
};

TEST_P(AutobanTest, ChecksOnlyWhatApplies)
{
    const AutobanCase& c = GetParam();
    EXPECT_EQ(CheckAutoban(c.enabled, c.attempts, c.banType, c.hours), c.fault) << c.name;
}

// Attempts must be from 5 to 999 and hours from 1 to 999. Attempts are checked first, so "4" with
// "0" hours reports Attempts. A permanent ban leaves out the hours check only, and a disabled
// autoban leaves out both, so bad texts can stay in unused fields.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutobanTest,
    testing::Values(AutobanCase{"off passes anything", false, "0", 0, "0", AutobanFault::None},
                    AutobanCase{"four attempts", true, "4", 0, "1", AutobanFault::Attempts},
                    AutobanCase{"five attempts", true, "5", 0, "1", AutobanFault::None},
                    AutobanCase{"most attempts", true, "999", 0, "999", AutobanFault::None},
                    AutobanCase{"too many attempts", true, "1000", 0, "1", AutobanFault::Attempts},
                    AutobanCase{"attempts not a number", true, "x", 0, "1", AutobanFault::Attempts},
                    AutobanCase{"no hours", true, "10", 0, "0", AutobanFault::Hours},
                    AutobanCase{"too many hours", true, "10", 0, "1000", AutobanFault::Hours},
                    AutobanCase{"attempts reported first", true, "4", 0, "0", AutobanFault::Attempts},
                    AutobanCase{"permanent skips hours", true, "10", 1, "0", AutobanFault::None},
                    AutobanCase{"permanent still checks attempts", true, "3", 1, "0",
                                AutobanFault::Attempts}));

} // namespace
