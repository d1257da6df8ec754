/*
 * Walks the RTF once, byte by byte, and collects runs of equal colour. ReadRtfLog enters each
 * top-level group; group handles braces and plain characters and hands every backslash to control,
 * which parses a word and lets controlWord act on it. A Destination decides what characters mean
 * at that point: text, font name, colour entry or nothing. Position, current colour and the
 * pending paragraph break live in Reader and are shared by all nested groups.
 */
#include "views/RtfLogReader.h"

#include <cctype>

namespace {

enum class Destination { Body, FontTable, ColourTable, Skip };

struct Reader
{
    std::string_view in;
    std::size_t pos = 0;
    RtfDocument doc;
    // A paragraph mark has been read but no run carries it yet; the next run made takes it as its
    // paragraphBreak.
    bool pendingBreak = false;
    int colour = 0;
    // Collects the red, green and blue words until a semicolon stores the entry.
    RtfColour colourEntry{0, 0, 0, false};

    void text(char c)
    {
        // Characters join the last run unless a paragraph or a colour change came between, so a
        // colour word with no text after it leaves no run behind.
        if (doc.runs.empty() || pendingBreak || doc.runs.back().colourIndex != colour) {
            doc.runs.push_back(RtfRun{pendingBreak, colour, {}});
            pendingBreak = false;
        }
        doc.runs.back().text.push_back(c);
    }

    void paragraph()
    {
        // The writer separates lines with one space before the paragraph mark; it is not text.
        if (!doc.runs.empty() && !doc.runs.back().text.empty() && doc.runs.back().text.back() == ' ') {
            doc.runs.back().text.pop_back();
        }
        // Two marks in a row mean an empty line, which needs a run of its own: "a\par\par b" gives
        // "a", an empty run with a break, then "b" with a break.
        if (pendingBreak) {
            doc.runs.push_back(RtfRun{true, colour, {}});
        }
        pendingBreak = true;
    }

    // Changes dest through the reference, which is the calling group's own copy, so a table ends
    // with the group that opened it.
    void controlWord(std::string_view word, bool hasValue, long value, Destination& dest)
    {
        if (word == "fonttbl") {
            dest = Destination::FontTable;
        } else if (word == "colortbl") {
            dest = Destination::ColourTable;
        } else if (dest == Destination::ColourTable) {
            if (word == "red") {
                colourEntry.red = static_cast<int>(value);
            } else if (word == "green") {
                colourEntry.green = static_cast<int>(value);
            } else if (word == "blue") {
                colourEntry.blue = static_cast<int>(value);
            }
        } else if (dest == Destination::Body) {
            if (word == "par") {
                paragraph();
            } else if (word == "cf" && hasValue) {
                // The number is stored unchecked against the colour table, so whoever uses a run's
                // colourIndex must check its range.
                colour = static_cast<int>(value);
            } else if (word == "fs" && hasValue) {
                doc.fontHalfPoints = static_cast<int>(value);
            } else if (word == "fi" && hasValue) {
                doc.firstIndentTwips = static_cast<int>(value);
            } else if (word == "li" && hasValue) {
                doc.leftIndentTwips = static_cast<int>(value);
            } else if (word == "pard") {
                colour = 0;
            }
        }
    }

    // Parses one control word or symbol after a backslash.
    void control(Destination& dest)
    {
        if (pos >= in.size()) {
            return;
        }
        char c = in[pos];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++pos;
            // Escaped backslashes and braces stand for themselves; any other symbol is consumed
            // without effect.
            if (c == '\\' || c == '{' || c == '}') {
                if (dest == Destination::Body) {
                    text(c);
                } else if (dest == Destination::FontTable) {
                    doc.fontFace.push_back(c);
                }
            }
            return;
        }
        std::size_t start = pos;
        while (pos < in.size() && std::isalpha(static_cast<unsigned char>(in[pos])) && pos - start < 32) {
            ++pos;
        }
        std::string_view word = in.substr(start, pos - start);
        bool negative = false;
        bool hasValue = false;
        long value = 0;
        if (pos < in.size() && in[pos] == '-') {
            negative = true;
            ++pos;
        }
        while (pos < in.size() && std::isdigit(static_cast<unsigned char>(in[pos]))) {
            hasValue = true;
            // Further digits are consumed but no longer counted, so the value stays at or below
            // 999999999 and fits a 32-bit int.
            if (value < 100000000) {
                value = value * 10 + (in[pos] - '0');
            }
            ++pos;
        }
        if (negative) {
            value = -value;
        }
        if (pos < in.size() && in[pos] == ' ') {
            ++pos; // the delimiter belongs to the control word
        }
        controlWord(word, hasValue, value, dest);
    }

    // Called with pos just after the opening brace; returns after the matching close or at the end
    // of the input. dest is taken by value, so what a nested group switches to does not reach its
    // parent.
    void group(Destination dest, int depth)
    {
        while (pos < in.size()) {
            char c = in[pos++];
            if (c == '{') {
                // Limits the recursion, so input made of endless opening braces cannot exhaust the
                // stack.
                if (depth < 64) {
                    group(dest, depth + 1);
                }
                continue;
            }
            if (c == '}') {
                return;
            }
            if (c == '\\') {
                control(dest);
                continue;
            }
            if (c == '\r') {
                continue;
            }
            switch (dest) {
            case Destination::Body:
                // Bytes are copied as they are, so a multi-byte UTF-8 character comes out whole.
                text(c == '\n' ? ' ' : c);
                break;
            case Destination::FontTable:
                if (c == ';') {
                    dest = Destination::Skip; // one face is all the log uses
                } else {
                    doc.fontFace.push_back(c);
                }
                break;
            case Destination::ColourTable:
                // A semicolon closes an entry, so ";\red255\green0\blue0;" gives the automatic
                // entry 0 and a red entry 1.
                if (c == ';') {
                    doc.colours.push_back(colourEntry);
                    colourEntry = RtfColour{0, 0, 0, false};
                }
                break;
            case Destination::Skip:
                break;
            }
        }
    }
};

} // namespace

RtfDocument ReadRtfLog(std::string_view rtf)
{
    Reader reader;
    reader.in = rtf;
    reader.doc.colours.clear();
    // The automatic colour is the empty entry before the first semicolon.
    reader.colourEntry = RtfColour{0, 0, 0, true};
    // Anything outside a group is passed over.
    while (reader.pos < rtf.size()) {
        char c = rtf[reader.pos++];
        if (c == '{') {
            reader.group(Destination::Body, 1);
        }
    }
    // A mark at the very end has no text after it to carry the break, so an empty run does.
    if (reader.pendingBreak) {
        reader.doc.runs.push_back(RtfRun{true, reader.colour, {}});
    }
    return reader.doc;
}
