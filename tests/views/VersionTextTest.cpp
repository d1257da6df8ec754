/*
 * Checks the version text built from a name and four version numbers, including a missing version
 * and the program's own text.
 */
#include "views/VersionText.h"

#include <gtest/gtest.h>

namespace {

// Packs two 16-bit parts into each word, so a part must stay below 65536.
FileVersion Version(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    return FileVersion{a << 16 | b, c << 16 | d};
}

TEST(VersionText, EveryForm)
{
    struct Case
    {
        FileVersion version;
        const char* text;
    };
    // With major version 0, the hundreds of the last number pick the letter and the rest is the
    // test release: 205 gives "b" and 5. From 1 on, the third number picks the letter.
    const Case cases[] = {
        {Version(0, 9, 33, 0), "Name v0.9.33 beta"},
        {Version(0, 9, 33, 7), "Name v0.9.33 beta test release 7"},
        {Version(0, 9, 33, 99), "Name v0.9.33 beta test release 99"},
        {Version(0, 9, 33, 100), "Name v0.9.33a beta"},
        {Version(0, 9, 33, 205), "Name v0.9.33b beta test release 5"},
        {Version(0, 8, 0, 2600), "Name v0.8.0z beta"},
        {Version(1, 2, 0, 3), "Name v1.2 test release 3"},
        {Version(1, 2, 3, 4), "Name v1.2c test release 4"},
        {Version(1, 2, 0, 0), "Name v1.2 final"},
        {Version(2, 0, 1, 0), "Name v2.0a final"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VersionText("Name", c.version), c.text);
    }
}

TEST(VersionText, MissingParts)
{
    EXPECT_EQ(VersionText("", Version(0, 9, 33, 0)), " v0.9.33 beta");
    EXPECT_EQ(VersionText("Name", std::nullopt), "");
}

TEST(VersionText, ThisProgram)
{
    // A new program name or version needs this text changed too.
    EXPECT_EQ(ProgramVersionText(), "Quarrow Server v0.9.33 beta");
}

} // namespace
