#include "platform/TextConv.h"

#include <cerrno>
#include <iconv.h>

namespace {

std::string& codePageName()
{
    static std::string name = "GBK";
    return name;
}

// The character that stands for each byte sequence the code page cannot decode (the Windows
// code pages' default character).
constexpr char kDefaultChar = '?';

// Reads bytes in `from` and returns UTF-8; each sequence that is invalid or cut short there
// becomes kDefaultChar and decoding goes on after its first byte.
std::string convertToUtf8(std::string_view bytes, const std::string& from)
{
    iconv_t cd = iconv_open("UTF-8", from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // An unknown code page decodes nothing past ASCII.
        std::string out(bytes);
        for (char& c : out) {
            if (static_cast<unsigned char>(c) >= 0x80) {
                c = kDefaultChar;
            }
        }
        return out;
    }
    std::string out(bytes.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    size_t used = 0;
    while (inLeft > 0) {
        char* outPtr = out.data() + used;
        size_t outLeft = out.size() - used;
        const size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        used = out.size() - outLeft;
        if (r != static_cast<size_t>(-1)) {
            continue;
        }
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // EILSEQ or EINVAL: one undecodable sequence, starting at `in`.
        if (used == out.size()) {
            out.resize(out.size() * 2);
        }
        out[used++] = kDefaultChar;
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr); // back to the initial shift state
    }
    iconv_close(cd);
    out.resize(used);
    return out;
}

} // namespace

bool IsValidUtf8(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra;
        unsigned int cp;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (end - p <= extra) {
            return false;
        }
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF))) {
            return false;
        }
        p += extra + 1;
    }
    return true;
}

std::optional<std::string> ConvToNetwork(std::string_view text)
{
    if (!IsValidUtf8(text)) {
        return std::nullopt;
    }
    return std::string(text);
}

std::string ConvFromNetwork(std::string_view bytes)
{
    if (IsValidUtf8(bytes)) {
        return std::string(bytes);
    }
    return convertToUtf8(bytes, codePageName());
}

void SetLocalCodePage(std::string name)
{
    codePageName() = std::move(name);
}

const std::string& LocalCodePage()
{
    return codePageName();
}
