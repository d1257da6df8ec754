#pragma once
// MD5 digest (RFC 1321). Used once per object: feed it with update, then finalize, then read the
// digest. Misuse (update after finalize, a second finalize, reading before finalize) is reported on
// stderr and otherwise ignored.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

class MD5
{
public:
    using Digest = std::array<unsigned char, 16>;

    MD5();
    // Wipes what it was fed: the login digest's input holds the password.
    ~MD5();
    MD5(const MD5&) = default;
    MD5& operator=(const MD5&) = default;
    // Each of these hashes the whole source and finalizes. The C file is closed afterwards.
    explicit MD5(std::FILE* file);
    explicit MD5(std::istream& stream);
    explicit MD5(std::ifstream& stream);

    void update(const unsigned char* input, std::size_t length);
    void update(std::string_view bytes);
    // Reads blocks of up to 1024 bytes until a read returns nothing, then closes the file.
    void update(std::FILE* file);
    // Reads blocks of up to 1024 bytes until the stream reports its end.
    void update(std::istream& stream);
    void update(std::ifstream& stream);

    void finalize();

    // nullopt (after the misuse message) when the digest has not been finalized.
    std::optional<Digest> raw_digest() const;
    // 32 lower-case hexadecimal digits in digest byte order.
    std::optional<std::string> hex_digest() const;

    friend std::ostream& operator<<(std::ostream& stream, const MD5& md5);

private:
    void transformBlocks(const unsigned char* blocks, std::size_t count);

    std::uint32_t m_state[4];
    std::uint64_t m_bitCount = 0;
    unsigned char m_buffer[64];
    Digest m_digest{};
    bool m_finalized = false;
};
