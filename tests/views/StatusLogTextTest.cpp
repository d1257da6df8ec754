/*
 * Checks how a status log line is shortened for display, how much waiting text the writer holds
 * between flushes, and how the log's colours suit light and dark palettes. The text tests compare
 * ShownLogText with strings built around kStatusLogLineLimit, which counts UTF-16 units and not
 * bytes. The writer test fills the queue past its character limit and then its line limit before a
 * single flush. For dark palettes the colour test checks contrast and hue, since the shades may
 * differ from the light ones.
 */
#include "views/StatusLogText.h"

#include "platform/NumberFormat.h"
#include "views/StatusLogColours.h"
#include "views/StatusLogWriter.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

std::string repeat(std::string_view piece, std::size_t times)
{
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

class StatusLogTextTest : public ::testing::Test
{
protected:
    // The expected markers hold grouped counts such as 16,767,214, so the separator must be a
    // comma before a test body runs.
    void SetUp() override { SetThousandsSeparator(","); }
};

} // namespace

TEST_F(StatusLogTextTest, LinesUpToTheLimitAreShownWhole)
{
    // A carriage return vanishes and a line feed becomes one blank, so "a\r\nb\rc\n" is shown as
    // "a bc ". In the last case the two carriage returns do not count towards the limit, so
    // nothing is cut.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"a\r\nb\rc\n", "a bc "},
        {"para\xE2\x80\xA9sep\xE2\x80\xA8line", "para sep line"},
        {"frame\xEF\xB7\x90x\xEF\xB7\x91", "frame x "},
        {"中文 \xF0\x9F\x98\x80", "中文 \xF0\x9F\x98\x80"},
        {repeat("x", kStatusLogLineLimit), repeat("x", kStatusLogLineLimit)},
        {repeat("x", kStatusLogLineLimit) + "\r\r", repeat("x", kStatusLogLineLimit)},
    };
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(ShownLogText(text), shown) << text.substr(0, 40);
    }
    // One unit each for the letter and the Chinese character, two for the emoji.
    EXPECT_EQ(Utf16Length("a中\xF0\x9F\x98\x80"), 4u);
}

TEST_F(StatusLogTextTest, LongerLinesAreCutWithAMarkerOfWhatWasLeftOut)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::string kept;
        const char* left;
    };
    // The count in the marker is in UTF-16 units. The second case puts the limit at 10,000:
    // 16,777,214 units less the 16,767,214 left out. In the mixed rest a repeat counts 1 + 0 + 1 +
    // 2 = 4 units, so 1,001 repeats give 4,004.
    const Case cases[] = {
        {"one over", repeat("x", kStatusLogLineLimit + 1), repeat("x", kStatusLogLineLimit), "1"},
        {"the protocol's longest", repeat("y", 16777215 - 1), repeat("y", kStatusLogLineLimit), "16,767,214"},
        {"three-byte characters", repeat("中", kStatusLogLineLimit + 5), repeat("中", kStatusLogLineLimit),
         "5"},
        // A pair of UTF-16 units that would straddle the limit is not split.
        {"surrogate pair at the edge", repeat("x", kStatusLogLineLimit - 1) + repeat("\xF0\x9F\x98\x80", 2),
         repeat("x", kStatusLogLineLimit - 1), "4"},
        {"a long mixed rest", repeat("x", kStatusLogLineLimit) + repeat("a\r中\xF0\x9F\x98\x80", 1001),
         repeat("x", kStatusLogLineLimit), "4,004"},
        {"carriage returns are not counted", repeat("z", kStatusLogLineLimit) + "\r\r\rab",
         repeat("z", kStatusLogLineLimit), "2"},
    };
    for (const Case& c : cases) {
        const std::string shown = ShownLogText(c.text);
        EXPECT_EQ(shown, c.kept + " …[省略了 " + c.left + " 个字符]") << c.name;
        // The marker has 12 fixed units, and the longest count here, 16,767,214, adds 10, so 22
        // fit well within the 40 allowed.
        EXPECT_LE(Utf16Length(shown), kStatusLogLineLimit + 40) << c.name;
        // A shown line is itself longer than the limit, so without this rule a second pass would
        // cut it again and add another marker.
        EXPECT_EQ(ShownLogText(shown), shown) << c.name << ": a shown line shows again unchanged";
    }
}

TEST(StatusLogWriterLimits, WaitingLinesStayWithinWhatTheLogKeeps)
{
    // The clock stays at 0, so the timer started by the first line never falls due and the later
    // lines pile up.
    std::int64_t now = 0;
    CStatusLogWriter writer("{\\rtf1", [&now] { return now; });
    writer.AddLine("first", 0); // goes out at once; the rest waits for the timer
    const std::string huge(16777215, 'h');
    for (int i = 0; i < 4; ++i) {
        writer.AddLine(huge, 0);
    }
    EXPECT_EQ(writer.PendingCount(), 4u);
    EXPECT_LE(writer.PendingUnits(), 4 * (kStatusLogLineLimit + 40));
    // Enough cut lines to pass the log's character limit twice over; any line past the line
    // limit is cut alike, so these need not be as long as the protocol allows.
    const std::string overLimit(2 * kStatusLogLineLimit, 'l');
    for (int i = 0; i < 200; ++i) {
        writer.AddLine(overLimit, 1);
    }
    EXPECT_LE(writer.PendingUnits(), static_cast<std::size_t>(kStatusLogTextLimit));
    // The short lines push out the long ones as well. The 1,000 that remain are numbers 2000 to
    // 2999.
    for (int i = 0; i < 3000; ++i) {
        writer.AddLine("line " + std::to_string(i), 2);
    }
    EXPECT_EQ(writer.PendingCount(), static_cast<std::size_t>(kStatusLogMaxLines));
    const t_statusbatch batch = writer.OnFlushTimer();
    ASSERT_EQ(batch.lines.size(), static_cast<std::size_t>(kStatusLogMaxLines));
    EXPECT_EQ(batch.lines.front().text, "line 2000") << "the oldest lines go first";
    EXPECT_EQ(batch.lines.back().text, "line 2999");
    // The first line has already gone out, so this batch continues a log instead of starting one.
    EXPECT_FALSE(batch.startsLog);
}

TEST(StatusLogColours, ContrastFollowsWcag)
{
    // WCAG divides the lighter luminance plus 0.05 by the darker plus 0.05: white on black gives
    // 1.05 / 0.05 = 21, and equal colours give 1.
    EXPECT_NEAR(ContrastRatio({0, 0, 0}, {255, 255, 255}), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio({255, 255, 255}, {255, 255, 255}), 1.0, 1e-9);
    EXPECT_NEAR(ContrastRatio({0, 128, 0}, {255, 255, 255}), 5.14, 0.01);
    EXPECT_NEAR(ContrastRatio({255, 0, 0}, {255, 255, 255}), 4.0, 0.01);
    EXPECT_TRUE(IsDarkColour({30, 30, 30}));
    EXPECT_FALSE(IsDarkColour({239, 239, 239}));
}

TEST(StatusLogColours, LightPalettesKeepTheRichTextsColoursOnItsWhitePage)
{
    for (const t_rgb base : {t_rgb{255, 255, 255}, t_rgb{239, 240, 241}, t_rgb{200, 200, 190}}) {
        const t_statuslogscheme scheme = StatusLogScheme(base, {0, 0, 0});
        EXPECT_FALSE(scheme.dark);
        // The page is plain white even where the palette's base is greyish.
        EXPECT_EQ(scheme.page, (t_rgb{255, 255, 255}));
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(scheme.colours[i], kStatusColours[i]) << i;
        }
    }
}

TEST(StatusLogColours, DarkPalettesGetReadableColoursOfTheSameHues)
{
    // Gives the hue as an angle in radians. Adding the same amount to all three channels or
    // scaling them leaves it unchanged, so a lightened navy still compares equal to navy.
    auto hue = [](t_rgb c) {
        const double r = c.red, g = c.green, b = c.blue;
        return std::atan2(std::sqrt(3.0) * (g - b), 2 * r - g - b);
    };
    const std::pair<t_rgb, t_rgb> palettes[] = {
        {{35, 38, 41}, {252, 252, 252}}, // a usual dark theme
        {{0, 0, 0}, {255, 255, 255}},    // pure black
        {{90, 90, 90}, {230, 230, 230}}, // a grey base too light for 7:1: the log's own dark page
        {{20, 20, 60}, {90, 90, 100}},   // dim text: the plain lines get their own colour
    };
    for (const auto& [base, text] : palettes) {
        const t_statuslogscheme scheme = StatusLogScheme(base, text);
        ASSERT_TRUE(scheme.dark);
        EXPECT_TRUE(IsDarkColour(scheme.page));
        for (int type = 0; type < 4; ++type) {
            const t_rgb colour = scheme.ColourOfType(type);
            EXPECT_GE(ContrastRatio(colour, scheme.page), 4.5) << type;
            // StatusColourIndex counts from 1, as the RTF colour table does, while the array
            // starts at 0.
            const t_rgb original = kStatusColours[StatusColourIndex(type) - 1];
            // A grey has no hue; both arguments of atan2 would be zero, so only its contrast is
            // checked.
            if (original.red != original.green || original.green != original.blue) {
                EXPECT_NEAR(hue(colour), hue(original), 0.05) << type;
            }
        }
    }
    // Where the palette's own text is readable on the page, plain lines take it unchanged.
    EXPECT_EQ(StatusLogScheme({35, 38, 41}, {252, 252, 252}).ColourOfType(0), (t_rgb{252, 252, 252}));
}
