// The stand-in's login check on any challenge, password and answer: only the MD5 of prefix,
// password and suffix logs on; every other answer, of any length, is refused.
#include "LoginDigest.h"
#include "session/MD5.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Four parts separated by NUL bytes: prefix, password, suffix, answer.
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::string_view parts[4];
    for (std::string_view& part : parts) {
        const std::size_t end = rest.find('\0');
        part = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    MD5 md5;
    md5.update(parts[0]);
    md5.update(parts[1]);
    md5.update(parts[2]);
    md5.finalize();
    const auto digest = md5.raw_digest();
    if (!digest) {
        std::abort();
    }
    const std::string_view right(reinterpret_cast<const char*>(digest->data()), digest->size());
    if (!IsRightLoginDigest(parts[0], parts[1], parts[2], right)) {
        std::abort();
    }
    if (IsRightLoginDigest(parts[0], parts[1], parts[2], parts[3]) != (parts[3] == right)) {
        std::abort();
    }
    return 0;
}
