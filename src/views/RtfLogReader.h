#pragma once
// Reads the rich text the status log's writer describes (one header, coloured paragraphs) back
// into runs: what the log's view must show. It understands exactly that subset of RTF and
// ignores everything else.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct RtfColour
{
    int red = 0;
    int green = 0;
    int blue = 0;
    bool automatic = true; // entry 0 of the table: no explicit colour
};

struct RtfRun
{
    bool paragraphBreak = false; // a new paragraph starts before this run's text
    int colourIndex = 0;         // index into the document's colour table
    std::string text;            // UTF-8
};

struct RtfDocument
{
    std::string fontFace;
    int fontHalfPoints = 0;   // \fs
    int firstIndentTwips = 0; // \fi
    int leftIndentTwips = 0;  // \li
    std::vector<RtfColour> colours;
    std::vector<RtfRun> runs;
};

// Never fails: malformed input yields whatever could be read.
RtfDocument ReadRtfLog(std::string_view rtf);
