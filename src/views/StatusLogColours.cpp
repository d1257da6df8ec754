/*
 * Picks the log's colours for a given palette. StatusLogScheme chooses the page first, then passes
 * each table colour through ReadableOn, which measures contrast from relative luminance and
 * searches in HSL so that only lightness changes. Everything here works on values passed in and
 * keeps no state.
 */
#include "views/StatusLogColours.h"

#include "protocol/AdminProtocol.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

double linear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

struct Hsl
{
    double hue; // 0..6, sextants
    double saturation;
    double lightness;
};

Hsl toHsl(t_rgb c)
{
    const double r = c.red / 255.0;
    const double g = c.green / 255.0;
    const double b = c.blue / 255.0;
    const double high = std::max({r, g, b});
    const double low = std::min({r, g, b});
    const double lightness = (high + low) / 2;
    const double chroma = high - low;
    // Greys have no hue, and leaving here avoids dividing by zero, also in the saturation, whose
    // divisor is 0 for black and white.
    if (chroma <= 0) {
        return {0, 0, lightness};
    }
    double hue = 0;
    if (high == r) {
        // Adding 6 before fmod keeps the hue from going negative: {255, 0, 255} gives -1 + 6 = 5.
        hue = std::fmod((g - b) / chroma + 6, 6);
    } else if (high == g) {
        hue = (b - r) / chroma + 2;
    } else {
        hue = (r - g) / chroma + 4;
    }
    return {hue, chroma / (1 - std::abs(2 * lightness - 1)), lightness};
}

t_rgb fromHsl(Hsl hsl)
{
    const double chroma = (1 - std::abs(2 * hsl.lightness - 1)) * hsl.saturation;
    const double x = chroma * (1 - std::abs(std::fmod(hsl.hue, 2) - 1));
    // Added to all three channels, this moves the colour to the wanted lightness without changing
    // its chroma.
    const double m = hsl.lightness - chroma / 2;
    double r = 0;
    double g = 0;
    double b = 0;
    switch (static_cast<int>(hsl.hue) % 6) {
    case 0:
        r = chroma, g = x;
        break;
    case 1:
        r = x, g = chroma;
        break;
    case 2:
        g = chroma, b = x;
        break;
    case 3:
        g = x, b = chroma;
        break;
    case 4:
        r = x, b = chroma;
        break;
    default:
        r = chroma, b = x;
        break;
    }
    auto channel = [](double v) { return std::clamp(static_cast<int>(std::lround(v * 255)), 0, 255); };
    return {channel(r + m), channel(g + m), channel(b + m)};
}

} // namespace

// The results are RTF colour numbers, one more than the index into kStatusColours: 5 is entry 4,
// red.
int StatusColourIndex(int type)
{
    switch (type) {
    case LogLineType::Error:
        return 5;
    case LogLineType::Command:
        return 3;
    case LogLineType::Reply:
        return 4;
    default:
        return 2;
    }
}

double RelativeLuminance(t_rgb colour)
{
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
}

double ContrastRatio(t_rgb a, t_rgb b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool IsDarkColour(t_rgb colour)
{
    // Where black and white text read equally well.
    return RelativeLuminance(colour) < 0.179;
}

t_rgb ReadableOn(t_rgb colour, t_rgb background, double ratio)
{
    if (ContrastRatio(colour, background) >= ratio) {
        return colour;
    }
    Hsl hsl = toHsl(colour);
    const bool lighter = IsDarkColour(background);
    // Contrast grows with the distance in lightness: find the nearest lightness that reaches it.
    double near = hsl.lightness;
    double far = lighter ? 1.0 : 0.0;
    hsl.lightness = far;
    // If even white or black misses the ratio, the search has nothing to find, so that extreme is
    // returned.
    if (ContrastRatio(fromHsl(hsl), background) < ratio) {
        return fromHsl(hsl);
    }
    // Throughout the loop far reaches the ratio and near does not, which is why far is the result.
    // Navy on {30, 30, 30} starts between 0.25 and 1; the first try, about 0.63, gives only 2.7:1,
    // so near moves up.
    for (int step = 0; step < 24; ++step) {
        hsl.lightness = (near + far) / 2;
        if (ContrastRatio(fromHsl(hsl), background) >= ratio) {
            far = hsl.lightness;
        } else {
            near = hsl.lightness;
        }
    }
    hsl.lightness = far;
    return fromHsl(hsl);
}

t_statuslogscheme StatusLogScheme(t_rgb paletteBase, t_rgb paletteText)
{
    t_statuslogscheme scheme{};
    if (!IsDarkColour(paletteBase) || !(RelativeLuminance(paletteText) > RelativeLuminance(paletteBase))) {
        scheme.page = kStatusPage;
        std::copy(std::begin(kStatusColours), std::end(kStatusColours), std::begin(scheme.colours));
        return scheme;
    }
    scheme.dark = true;
    // White on the page must reach the target, or ReadableOn could not succeed for every colour.
    // {100, 100, 100} counts as dark but gives white only about 5.9:1, so kStatusDarkPage is used.
    scheme.page =
        ContrastRatio(paletteBase, {255, 255, 255}) >= kStatusDarkContrast ? paletteBase : kStatusDarkPage;
    for (int i = 0; i < 16; ++i) {
        scheme.colours[i] = ReadableOn(kStatusColours[i], scheme.page, kStatusDarkContrast);
    }
    constexpr int kBlack = 1;
    // Otherwise the entry keeps the grey that ReadableOn made from black.
    if (ContrastRatio(paletteText, scheme.page) >= kStatusDarkContrast) {
        scheme.colours[kBlack] = paletteText;
    }
    return scheme;
}
