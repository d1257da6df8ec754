/*
 * Checks the RTF that the status log writer produces, the timing of its flushes, and how the view
 * follows appended text. A line goes out at once when no flush is due; this starts a 250 ms timer,
 * and lines added meanwhile wait for OnFlushTimer. The fixture replaces the clock with a plain
 * number, so the tests move time by hand. The follow tests use bare line numbers and need no
 * window.
 */
#include "views/StatusLogWriter.h"

#include "views/StatusLogFollow.h"

#include <gtest/gtest.h>

namespace {

// The outer brace stays open here, and the writer's output closes it after the lines. The colour
// table begins with an empty entry, so white is \cf1, black \cf2, navy \cf3, green \cf4 and red
// \cf5.
const std::string kHeader =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Sans;}}{\\colortbl ;\\red255\\green255\\blue255;"
    "\\red0\\green0\\blue0;\\red0\\green0\\blue128;\\red0\\green128\\blue0;\\red255\\green0\\blue0;"
    "\\red128\\green0\\blue0;\\red128\\green0\\blue128;\\red128\\green128\\blue0;\\red255\\green255\\blue0;"
    "\\red0\\green255\\blue0;\\red0\\green128\\blue128;\\red0\\green255\\blue255;\\red0\\green0\\blue255;"
    "\\red255\\green0\\blue255;\\red128\\green128\\blue128;\\red192\\green192\\blue192;}"
    "\\uc1\\pard\\fi-200\\li200\\tx200\\f0\\fs16";

TEST(StatusLogHeader, FontTableColoursAndSize)
{
    EXPECT_EQ(BuildStatusHeader("Sans", -11, 96), kHeader);
    // RTF sizes are half points. A height of -13 at 120 dpi is 13 * 72 / 120 = 7.8 points, cut to
    // 7 before doubling, hence 14 and not 16. A dpi of 0 gives the same result as 96, and a
    // positive height gives a negative size.
    const std::tuple<int, int, const char*> sizes[] = {
        {-11, 96, "\\fs16"}, {-16, 96, "\\fs24"}, {-13, 120, "\\fs14"},
        {-11, 0, "\\fs16"},  {12, 96, "\\fs-18"},
    };
    for (auto [height, dpi, tail] : sizes) {
        const std::string header = BuildStatusHeader("Sans", height, dpi);
        EXPECT_EQ(header.substr(header.rfind("\\fs")), tail) << height << " at " << dpi;
    }
}

class StatusLogWriterTest : public ::testing::Test
{
protected:
    // The writer reads this through its lambda, so raising it is how a test lets time pass.
    std::int64_t now = 1000;
    CStatusLogWriter writer{kHeader, [this] { return now; }};

    // Each batch is written as a complete document with the header in front; this checks the
    // header and returns the rest.
    std::string Body(const t_statusbatch& batch)
    {
        const std::string output = writer.Rtf(batch);
        EXPECT_EQ(output.substr(0, kHeader.size()), kHeader);
        return output.substr(kHeader.size());
    }
};

TEST_F(StatusLogWriterTest, StartsAsAnEmptyDocument)
{
    EXPECT_EQ(writer.Rtf(writer.Clear()), kHeader + "} ");
    EXPECT_EQ(Body(writer.AddLine("a", 0)), "\\cf2 a} ") << "no paragraph break before the first line";
}

TEST_F(StatusLogWriterTest, FirstLineGoesOutAtOnceAndLaterOnesWaitForTheTimer)
{
    EXPECT_EQ(Body(writer.AddLine("one", 0)), "\\cf2 one} ");
    EXPECT_TRUE(writer.FlushTimerRunning());
    now += 100;
    EXPECT_TRUE(writer.AddLine("two", 1).empty());
    // The timer started at 1000 and it is now 1100, so 150 of the 250 ms remain. Adding a line
    // does not restart it.
    EXPECT_EQ(writer.MillisecondsUntilFlush(), 150);
    now += 100;
    EXPECT_TRUE(writer.AddLine("three", 2).empty());
    now += 50;
    EXPECT_EQ(Body(writer.OnFlushTimer()), "\\par \\cf5 two \\par \\cf3 three} ");
    EXPECT_FALSE(writer.FlushTimerRunning());
    EXPECT_TRUE(writer.OnFlushTimer().empty()) << "nothing waits";

    now += 10;
    // The last flush left the timer stopped, so this line need not wait.
    EXPECT_EQ(Body(writer.AddLine("four", 3)), "\\par \\cf4 four} ") << "a quiet spell again";
}

TEST_F(StatusLogWriterTest, TwoLinesAfterClearingShareOneFlush)
{
    writer.AddLine("x", 0);
    // The timer started by x survives the clearing, which is why both lines wait. The log is new
    // again, so a gets no paragraph break.
    writer.Clear();
    now += 50;
    EXPECT_TRUE(writer.AddLine("a", 0).empty());
    EXPECT_TRUE(writer.AddLine("b", 1).empty());
    EXPECT_EQ(writer.Rtf(writer.OnFlushTimer()), kHeader + "\\cf2 a \\par \\cf5 b} ");
}

TEST_F(StatusLogWriterTest, ClearWritesWhatIsStillWaiting)
{
    writer.AddLine("x", 0);
    writer.AddLine("waiting", 1);
    // Clear hands back the waiting line so that it is not lost, still with the paragraph break
    // that ties it to the old text.
    EXPECT_EQ(Body(writer.Clear()), "\\par \\cf5 waiting } ");
    EXPECT_EQ(writer.PendingCount(), 0u);
    EXPECT_TRUE(writer.FlushTimerRunning()) << "clearing keeps the timer";
    writer.AddLine("next", 0);
    EXPECT_EQ(Body(writer.OnFlushTimer()), "\\cf2 next} ");
}

TEST_F(StatusLogWriterTest, OverdueTimerCountsAsFired)
{
    writer.AddLine("a", 0);
    // 300 ms exceed the 250 ms period although OnFlushTimer was never called. The line goes out at
    // once and a full new period begins.
    now += 300;
    EXPECT_EQ(Body(writer.AddLine("b", 0)), "\\par \\cf2 b} ");
    EXPECT_EQ(writer.MillisecondsUntilFlush(), 250);
}

TEST_F(StatusLogWriterTest, TextsColoursAndEscapes)
{
    struct Case
    {
        const char* name;
        std::string text;
        int type;
        std::string body;
    };
    // Types 0 to 3 have colours of their own; other values, negative ones included, fall back to
    // black. The last case writes nothing but the closing brace.
    const Case cases[] = {
        {"information", "ok", 0, "\\par \\cf2 ok} "},
        {"error", "bad", 1, "\\par \\cf5 bad} "},
        {"navy", "n", 2, "\\par \\cf3 n} "},
        {"green", "g", 3, "\\par \\cf4 g} "},
        {"type 4 is black", "t4", 4, "\\par \\cf2 t4} "},
        {"type 255 is black", "t255", 255, "\\par \\cf2 t255} "},
        {"negative type is black", "m", -1, "\\par \\cf2 m} "},
        {"escapes", "C:\\dir\\{x}", 0, "\\par \\cf2 C:\\\\dir\\\\\\{x\\}} "},
        {"carriage returns dropped, line feeds shown as blanks", "a\r\nb\r", 0, "\\par \\cf2 a b} "},
        {"bytes above 127 unchanged", "中文 \xd6\xd0", 0, "\\par \\cf2 中文 \xd6\xd0} "},
        {"empty text adds no line", "", 0, "} "},
    };
    // With a line already in the log, the cases below all expect a leading \par.
    writer.AddLine("first", 0);
    for (const Case& c : cases) {
        now += 1000;
        // Stops the timer left by the previous case; otherwise the next line would wait and its
        // batch would be empty.
        writer.OnFlushTimer();
        EXPECT_EQ(Body(writer.AddLine(c.text, c.type)), c.body) << c.name;
    }
}

TEST_F(StatusLogWriterTest, EmptyLinesBetweenOthersWriteNothing)
{
    // An empty line writes nothing but still starts the timer.
    writer.AddLine("", 0);
    EXPECT_TRUE(writer.AddLine("a", 0).empty()) << "the timer runs after the first flush";
    writer.AddLine("", 1);
    writer.AddLine("b", 1);
    writer.AddLine("", 0);
    // The blank before the closing brace is there because an empty line follows b; a batch that
    // ends with b itself has none.
    EXPECT_EQ(Body(writer.OnFlushTimer()), "\\cf2 a \\par \\cf5 b } ");
}

TEST(StatusLogFollow, AtEndCountsAppendsThatStillOweTheirScroll)
{
    CStatusLogFollow follow;
    // The arguments are first visible line, visible lines and total lines: 90 + 10 reaches 100,
    // while 89 + 10 does not.
    EXPECT_TRUE(follow.IsAtEnd(90, 10, 100));
    EXPECT_TRUE(follow.IsAtEnd(95, 10, 100));
    EXPECT_FALSE(follow.IsAtEnd(89, 10, 100));
    EXPECT_EQ(follow.AfterAppend(true, {}, 0, 0, 90, 10), CStatusLogFollow::Action::ScrollToEndLater);
    EXPECT_TRUE(follow.IsAtEnd(89, 10, 100)) << "the owed scroll has not happened yet";
    EXPECT_EQ(follow.AfterAppend(true, {}, 0, 0, 89, 10), CStatusLogFollow::Action::ScrollToEndLater);
    EXPECT_EQ(follow.PendingScrolls(), 2);
    EXPECT_TRUE(follow.OnScrollTimer());
    EXPECT_FALSE(follow.OnScrollTimer()) << "one scroll for any number of appends";
    EXPECT_FALSE(follow.IsAtEnd(89, 10, 100));
}

TEST(StatusLogFollow, WhatAnAppendDoesToTheView)
{
    using Action = CStatusLogFollow::Action;
    struct Case
    {
        const char* name;
        bool atEnd;
        t_logselection selection;
        int startLine, endLine;
        Action action;
    };
    // First visible line 50, 10 lines visible.
    const Case cases[] = {
        {"scrolled away", false, {}, 0, 0, Action::Stay},
        {"scrolled away with a selection", false, {5, 9}, 55, 55, Action::Stay},
        {"no selection", true, {7, 7}, 55, 55, Action::ScrollToEndLater},
        {"selection on screen", true, {5, 9}, 55, 56, Action::ScrollOneLine},
        {"selection ends on screen", true, {5, 9}, 10, 50, Action::ScrollOneLine},
        {"selection ends one past the last visible line", true, {5, 9}, 60, 61, Action::ScrollOneLine},
        {"selection off screen", true, {5, 9}, 10, 20, Action::ScrollToEndLater},
        {"selection below the view", true, {5, 9}, 61, 62, Action::ScrollToEndLater},
    };
    for (const Case& c : cases) {
        CStatusLogFollow follow;
        EXPECT_EQ(follow.AfterAppend(c.atEnd, c.selection, c.startLine, c.endLine, 50, 10), c.action)
            << c.name;
        EXPECT_EQ(follow.PendingScrolls(), c.action == Action::ScrollToEndLater ? 1 : 0) << c.name;
    }
    CStatusLogFollow follow;
    follow.AfterAppend(true, {}, 0, 0, 0, 10);
    // Clearing also drops the scroll that the append still owed.
    follow.Clear();
    EXPECT_FALSE(follow.OnScrollTimer());
}

TEST(StatusLogFollow, TrimmingKeepsTheSelectionOnTheSameCharacters)
{
    // Both ends move back by the removed length and stop at 0, so {50, 520} less 100 becomes {0,
    // 420}.
    const std::tuple<t_logselection, int, int, int> cases[] = {
        {{500, 520}, 100, 400, 420},
        {{50, 520}, 100, 0, 420}, // started in the removed part
        {{10, 20}, 100, 0, 0},
        {{0, 0}, 0, 0, 0},
    };
    for (auto [selection, removed, start, end] : cases) {
        t_logselection shifted = ShiftSelectionForTrim(selection, removed);
        EXPECT_EQ(shifted.start, start);
        EXPECT_EQ(shifted.end, end);
    }
}

} // namespace
