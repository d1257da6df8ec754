/*
 * Feeds small RTF texts to ReadRtfLog and checks the document it returns. Most tests put a body
 * after the shared header, which leaves its outermost group open, so each body ends with the
 * closing brace. The header's settings land in the document itself, and the body becomes runs with
 * a colour index, a text and a paragraph flag.
 */
#include "views/RtfLogReader.h"

#include <gtest/gtest.h>

namespace {

const char* kHeader =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Noto Sans CJK SC;}}"
    "{\\colortbl ;\\red255\\green255\\blue255;\\red0\\green0\\blue0;\\red0\\green0\\blue128;"
    "\\red0\\green128\\blue0;\\red255\\green0\\blue0;}"
    "\\uc1\\pard\\fi-200\\li200\\tx200\\f0\\fs16";

} // namespace

TEST(RtfLogReader, ReadsHeaderFontColoursAndIndent)
{
    RtfDocument doc = ReadRtfLog(std::string(kHeader) + "} ");
    EXPECT_EQ(doc.fontFace, "Noto Sans CJK SC");
    EXPECT_EQ(doc.fontHalfPoints, 16);
    EXPECT_EQ(doc.firstIndentTwips, -200);
    EXPECT_EQ(doc.leftIndentTwips, 200);
    // The colour table begins with a bare semicolon, which makes entry 0 the automatic colour.
    // Five defined colours follow, so \cf numbers index the vector directly.
    ASSERT_EQ(doc.colours.size(), 6u);
    EXPECT_TRUE(doc.colours[0].automatic);
    EXPECT_FALSE(doc.colours[3].automatic);
    EXPECT_EQ(doc.colours[3].blue, 128);
    EXPECT_EQ(doc.colours[5].red, 255);
    EXPECT_TRUE(doc.runs.empty());
}

TEST(RtfLogReader, SplitsLinesIntoColouredParagraphs)
{
    // The space after a control word only ends that word, and the one before \par is dropped too,
    // so the first text is "a" alone.
    RtfDocument doc = ReadRtfLog(std::string(kHeader) + "\\cf2 a \\par \\cf5 b} ");
    ASSERT_EQ(doc.runs.size(), 2u);
    EXPECT_FALSE(doc.runs[0].paragraphBreak);
    EXPECT_EQ(doc.runs[0].colourIndex, 2);
    EXPECT_EQ(doc.runs[0].text, "a");
    EXPECT_TRUE(doc.runs[1].paragraphBreak);
    EXPECT_EQ(doc.runs[1].colourIndex, 5);
    EXPECT_EQ(doc.runs[1].text, "b");
}

TEST(RtfLogReader, UndoesEscapesAndKeepsUtf8)
{
    RtfDocument doc = ReadRtfLog(std::string(kHeader) + "\\par \\cf3 C:\\\\dir\\{x\\} 中文 } ");
    ASSERT_EQ(doc.runs.size(), 1u);
    EXPECT_TRUE(doc.runs[0].paragraphBreak);
    // The space before the closing brace belongs to the text and stays.
    EXPECT_EQ(doc.runs[0].text, "C:\\dir{x} 中文 ");
}

TEST(RtfLogReader, SurvivesMalformedInput)
{
    // The inputs break off inside groups, control words, numbers and the colour table. The reader
    // has to return from each one, with no more than one run.
    for (const char* text :
         {"", "{", "}", "{\\", "{\\cf", "{\\cf-", "{{{{{{", "{\\colortbl ;\\red", "\\par"}) {
        RtfDocument doc = ReadRtfLog(text);
        EXPECT_LE(doc.runs.size(), 1u) << text;
    }
}
