// What a terminal gets of server text: every control visible, everything printable as it was.
#include "TerminalText.h"

#include <gtest/gtest.h>

namespace {

TEST(TerminalText, ControlsBecomeVisibleAndTheRestStays)
{
    const struct
    {
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain 中文 C:\\ftp\\a b", "plain 中文 C:\\ftp\\a b"},
        {"\x1b]0;title\x07", "\\x1b]0;title\\x07"},
        {"a\r\nb\tc", "a\\r\\nb\\tc"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"del\x7f", "del\\x7f"},
        {"csi\xc2\x9b"
         "2J nbsp\xc2\xa0",
         "csi\\u009b2J nbsp\xc2\xa0"},
        {"bad\xff\xe4\xb8", "bad\\xff\\xe4\\xb8"},
        {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
        // Overrides and isolates would make "exe.txt" of "txt.exe"; their neighbours stay.
        {"a\u202eexe.txt\u202c b", "a\\u202eexe.txt\\u202c b"},
        {"\u202a\u202b\u202d\u2066\u2067\u2068\u2069", "\\u202a\\u202b\\u202d\\u2066\\u2067\\u2068\\u2069"},
        {"\u2029\u202f\u2065\u206a\u200f", "\u2029\u202f\u2065\u206a\u200f"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VisibleControls(c.text), c.shown);
    }
}

} // namespace
