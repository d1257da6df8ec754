/*
 * Turns a packed file version into the product's version line. VersionText splits the two 32-bit
 * halves into 16-bit parts, picks the wording from which parts are zero, and hands the numbers to
 * the format overload that fits the pattern's arguments.
 */
#include "views/VersionText.h"

#include <cstdio>
#include <string>

namespace {

// Like printf's %c: the code is cut to one byte.
char letter(std::uint32_t code)
{
    return static_cast<char>(static_cast<unsigned char>(code));
}

// The arguments must match the pattern in number, order and type, since snprintf can't check them.
// The name is added outside the buffer, so its length and any percent sign in it do no harm.
std::string format(const char* pattern, const std::string& name, int a, int b)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, a, b);
    return name + buffer;
}

std::string format(const char* pattern, const std::string& name, int a, int b, char c)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, a, b, c);
    return name + buffer;
}

std::string format(const char* pattern, const std::string& name, int a, int b, int n)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, a, b, n);
    return name + buffer;
}

std::string format(const char* pattern, const std::string& name, int a, int b, char c, int n)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, a, b, c, n);
    return name + buffer;
}

} // namespace

std::string VersionText(std::string_view productName, std::optional<FileVersion> version)
{
    if (!version) {
        return std::string();
    }
    const std::string name(productName);
    const std::uint32_t ms = version->ms;
    const std::uint32_t ls = version->ls;
    // A zero major part selects the beta wording. The low half of ls then carries two values,
    // letter number × 100 + test release: 203 gives letter b and release 3, as in " v0.9.33b beta
    // test release 3".
    if (ms < 0x10000) {
        const int minor = static_cast<int>(ms & 0xFFFF);
        const int build = static_cast<int>(ls >> 16);
        const std::uint32_t s = ls & 0xFFFF;
        if (s / 100 != 0) {
            const char c = letter(96 + s / 100);
            if (s % 100 != 0) {
                return format(" v0.%d.%d%c beta test release %d", name, minor, build, c,
                              static_cast<int>(s % 100));
            }
            return format(" v0.%d.%d%c beta", name, minor, build, c);
        }
        if (s != 0) {
            // The cast to int also picks the overload: an unsigned value would convert equally
            // well to char and int, making the call ambiguous.
            return format(" v0.%d.%d beta test release %d", name, minor, build, static_cast<int>(s));
        }
        return format(" v0.%d.%d beta", name, minor, build);
    }
    const int major = static_cast<int>(ms >> 16);
    const int minor = static_cast<int>(ms & 0xFFFF);
    const int n = static_cast<int>(ls & 0xFFFF);
    if (n != 0) {
        if (ls < 0x10000) {
            return format(" v%d.%d test release %d", name, major, minor, n);
        }
        // From major 1 on, the high half of ls is the letter number, 1 for a: ms 0x00010002 with
        // ls 0x00010003 gives " v1.2a test release 3".
        return format(" v%d.%d%c test release %d", name, major, minor, letter(96 + (ls >> 16)), n);
    }
    if (ls < 0x10000) {
        return format(" v%d.%d final", name, major, minor);
    }
    return format(" v%d.%d%c final", name, major, minor, letter(96 + (ls >> 16)));
}

std::string ProgramVersionText()
{
    return VersionText(kProductName, kProgramFileVersion);
}
