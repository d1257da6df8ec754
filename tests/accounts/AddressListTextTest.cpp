/*
 * Exercises the conversion between an address list typed as free text and a vector of entries.
 * Splitting only cuts at white space, the check gives the zero-based index of the first refused
 * entry, and parsing drops refused entries and rewrites the rest. The cases sit in tables, and a
 * failure prints its text in quotes so that blank input stays visible.
 */
#include "accounts/AddressListText.h"

#include <gtest/gtest.h>

namespace {

using Entries = std::vector<std::string>;

} // namespace

TEST(AddressListText, SplitFindsEntriesBetweenAnyWhiteSpace)
{
    const std::pair<const char*, Entries> cases[] = {
        {"", {}},
        {"   \r\n\t\n", {}},
        {"1.2.3.4", {"1.2.3.4"}},
        {"1.2.3.4\r\n5.6.7.8\r\n", {"1.2.3.4", "5.6.7.8"}},
        {"1.2.3.4\n\n\n5.6.7.8", {"1.2.3.4", "5.6.7.8"}},
        {"  1.2.3.4 \t 5.6.7.8   *  ", {"1.2.3.4", "5.6.7.8", "*"}},
        {"a\rb\tc\nd e", {"a", "b", "c", "d", "e"}},
        {"\t\r\n  x", {"x"}},
    };
    for (const auto& [text, entries] : cases) {
        EXPECT_EQ(SplitAddressListText(text), entries) << '"' << text << '"';
    }
}

TEST(AddressListText, FormatPutsEachEntryOnItsOwnLineAndReadsBack)
{
    EXPECT_EQ(FormatAddressListText({}), "");
    EXPECT_EQ(FormatAddressListText({"1.2.3.4", "*"}), "1.2.3.4\n*\n");
    // These entries are already in normal form, so the text parses back to the same vector;
    // 1.2.**.?* would come back as 1.2.*.*.
    const Entries normal = {"*", "10.0.0.1-10.0.0.99", "192.168.*.*", "/^ftp[0-9]+$/", "1.2.3.4/255.255.0.0"};
    EXPECT_EQ(ParseAddressListText(FormatAddressListText(normal)), normal);
}

TEST(AddressListText, CheckNamesTheFirstRejectedEntry)
{
    // The result -1 means that nothing was refused, which includes empty text. Entries are counted
    // whatever separates them, so the second one on a single line has index 1.
    const std::pair<const char*, int> cases[] = {
        {"", -1},
        {"*", -1},
        {"1.2.3.4\n192.168.*.*\n/abc/\n10.0.0.1-10.0.0.9", -1},
        {"1.2.3", 0},
        {"1.2.3.4 1..2.3", 1},
        {"1.2.3.4\n\n192.168.0.0/24", 1}, // a blank line is no entry
        {"*.*.*.* ** 1.2.3.4", 1},        // "**" is not the lone "*"
        {"/[/", 0},
        {"10.0.0.*-10.0.0.9", 0},
        {"1.2.3.4\xC2\xA0", 0}, // a no-break space is not a separator
    };
    for (const auto& [text, index] : cases) {
        EXPECT_EQ(FirstRejectedAddressEntry(text), index) << '"' << text << '"';
    }
}

TEST(AddressListText, ParseKeepsAcceptedEntriesInNormalForm)
{
    const std::pair<const char*, Entries> cases[] = {
        {"", {}},
        {"*", {"*"}},
        {"1.2.**.?*", {"1.2.*.*"}},
        {"1.2.3.4 bad 5.6.7.8", {"1.2.3.4", "5.6.7.8"}},
        {"1.2.3.4\t1.2.3.4", {"1.2.3.4", "1.2.3.4"}}, // duplicates stay, as typed
    };
    for (const auto& [text, entries] : cases) {
        EXPECT_EQ(ParseAddressListText(text), entries) << '"' << text << '"';
    }
}
