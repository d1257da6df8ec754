/*
 * Runs the rules for the administration interface's settings over tables of input and expected
 * result: tidying the binding list, finding a bad allowed address, judging a new password, and
 * checking a whole set of values. The first three tests take one rule at a time; the last shows
 * how port, addresses and password combine, where the first failure decides the answer. The tests
 * share no state, and rows use EXPECT, so one failing row does not hide those after it.
 */
#include "settings/AdminInterfaceSettings.h"

#include <gtest/gtest.h>

TEST(AdminInterfaceSettings, BindingListIsNormalised)
{
    const struct
    {
        const char* text;
        const char* stored;
    } cases[] = {
        {"10.0.0.1\r\n10.0.0.1 127.0.0.1 abc", "10.0.0.1"},
        {"10.0.0.1 *", "*"},
        {"10.0.0.1*", "10.0.0.1"}, // the star ends the address; it is no wildcard here
        {"", ""},
        {"*", "*"},
        {"127.0.0.1", ""},
        {"192.168.1.2,10.0.0.1;192.168.1.2", "192.168.1.2 10.0.0.1"},
        {"192.168.001.002", "192.168.1.2"},
        {"10.1", "10.0.0.1"},             // the short form the system parser takes
        {"1.2.3.4.5 300.1.1.1 . ..", ""}, // no addresses at all
        {"a*b", "*"},                     // a star with no address under way
        {"10.0.0.2\n*\n10.0.0.3", "*"},
        {"  10.0.0.3\t10.0.0.4  ", "10.0.0.3 10.0.0.4"},
        {"255.255.255.255", "255.255.255.255"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NormaliseAdminBindings(c.text), c.stored) << '"' << c.text << '"';
    }
}

// The answer is the first bad entry as it was typed, or nothing when the list is good; an empty or
// blank list is good. Stars and question marks, ranges, an address with a dotted mask and an
// expression between slashes pass, while a prefix length such as /24 does not.
TEST(AdminInterfaceSettings, AllowedAddressesFindTheFirstBadEntry)
{
    const struct
    {
        const char* list;
        std::optional<std::string> bad;
    } cases[] = {
        {"", std::nullopt},
        {"  \r\n\t ", std::nullopt},
        {"*", std::nullopt},
        {"192.168.1.*\r\n10.0.0.1-10.0.0.9  123.234.12?.*", std::nullopt},
        {"10.0.0.0/255.0.0.0\t/^adm[0-9]+$/", std::nullopt},
        {"10.0.0.1 192.168.1 10.0.0.*.1", "192.168.1"},
        {"10.0.0.1\n10.0.0.0/24", "10.0.0.0/24"},
        {"**", "**"},
        {"1.2.**.?*", std::nullopt}, // rewritten only for the check
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FirstInvalidAdminAddress(c.list), c.bad) << '"' << c.list << '"';
    }
}

// Without a change nothing is checked, and two empty fields pass. Otherwise the first field's
// length is judged before the two are compared: "" against "abcdef" is too short, "abcdef" against
// "" a mismatch. Five Chinese characters take 15 bytes in UTF-8, so a count of bytes would wrongly
// pass the last row.
TEST(AdminInterfaceSettings, NewPasswordRules)
{
    const struct
    {
        bool change;
        const char* password;
        const char* again;
        AdminPasswordCheck expected;
    } cases[] = {
        {false, "a", "b", AdminPasswordCheck::Ok},
        {true, "", "", AdminPasswordCheck::Ok},
        {true, "abcde", "abcde", AdminPasswordCheck::TooShort},
        {true, "abcdef", "abcdeg", AdminPasswordCheck::Mismatch},
        {true, "abcdef", "abcdef", AdminPasswordCheck::Ok},
        {true, "", "abcdef", AdminPasswordCheck::TooShort},
        {true, "abcdef", "", AdminPasswordCheck::Mismatch},
        {true, "密码密码密码", "密码密码密码", AdminPasswordCheck::Ok}, // counted in characters
        {true, "密码密码密", "密码密码密", AdminPasswordCheck::TooShort},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckAdminPassword(c.change, c.password, c.again), c.expected)
            << c.change << " \"" << c.password << "\" \"" << c.again << '"';
    }
}

// Port comes before addresses, and addresses before the password. The second row is wrong in all
// three and reports the port; with port 65535 the same faults report the address. "14147x" passes
// because digits at the front are enough, while "x14147" has none there.
TEST(AdminInterfaceSettings, ChecksRunInPageOrder)
{
    auto values = [](const char* port, const char* allowed, bool change, const char* pw, const char* again) {
        t_adminvalues v;
        v.port = port;
        v.allowedAddresses = allowed;
        v.changePassword = change;
        v.password = pw;
        v.passwordAgain = again;
        return v;
    };
    const struct
    {
        t_adminvalues values;
        AdminCheck expected;
    } cases[] = {
        {values("14147", "", false, "", ""), AdminCheck::Ok},
        {values("0", "bad", true, "a", "b"), AdminCheck::BadPort},
        {values("65536", "", false, "", ""), AdminCheck::BadPort},
        {values("65535", "bad", true, "a", "b"), AdminCheck::BadAddress},
        {values("1", "*", true, "a", "a"), AdminCheck::PasswordTooShort},
        {values("1", "*", true, "abcdef", "abcdeF"), AdminCheck::PasswordMismatch},
        {values("14147x", "", false, "", ""), AdminCheck::Ok},
        {values("x14147", "", false, "", ""), AdminCheck::BadPort},
    };
    // Names the failing row by its index from 0, as the values themselves are not printed.
    int row = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(CheckAdminValues(c.values), c.expected) << "row " << row;
        ++row;
    }
}
