#pragma once
// The status log's colours: the rich text's colour table on its white page, or, under a dark
// palette, the same hues made light enough to read on a dark page.

struct t_rgb
{
    int red;
    int green;
    int blue;

    friend bool operator==(const t_rgb&, const t_rgb&) = default;
};

// Colour table of the rich text header, RTF colour numbers 1..16.
inline constexpr t_rgb kStatusColours[16] = {
    {255, 255, 255}, {0, 0, 0},     {0, 0, 128},     {0, 128, 0},     {255, 0, 0},   {128, 0, 0},
    {128, 0, 128},   {128, 128, 0}, {255, 255, 0},   {0, 255, 0},     {0, 128, 128}, {0, 255, 255},
    {0, 0, 255},     {255, 0, 255}, {128, 128, 128}, {192, 192, 192},
};

// The page the rich text defines (no background colour: the rich-text control's white).
inline constexpr t_rgb kStatusPage = {255, 255, 255};
// The page under a dark palette whose own base is not dark enough to use.
inline constexpr t_rgb kStatusDarkPage = {30, 30, 30};
// What adjusted colours aim for; WCAG AA asks 4.5:1 of body text, this leaves room for rounding.
inline constexpr double kStatusDarkContrast = 7.0;

// The colour number of a line type: 1 red, 2 navy, 3 green, anything else black.
int StatusColourIndex(int type);

// WCAG 2 relative luminance and contrast ratio (1 to 21).
double RelativeLuminance(t_rgb colour);
double ContrastRatio(t_rgb a, t_rgb b);
bool IsDarkColour(t_rgb colour);

// The colour with its hue and saturation kept and its lightness moved away from the background
// just far enough to reach the ratio (as far as it goes when the ratio cannot be reached).
t_rgb ReadableOn(t_rgb colour, t_rgb background, double ratio);

struct t_statuslogscheme
{
    t_rgb page;
    t_rgb colours[16]; // by RTF colour number - 1, as kStatusColours
    bool dark = false;

    t_rgb ColourOfType(int type) const { return colours[StatusColourIndex(type) - 1]; }
};

// Light palettes get the rich text's own colours on its white page. Dark ones get the palette's
// base as the page (or kStatusDarkPage when that base is not dark), the palette's text for the
// black of plain lines when it reads, and every other colour made readable on that page.
t_statuslogscheme StatusLogScheme(t_rgb paletteBase, t_rgb paletteText);
