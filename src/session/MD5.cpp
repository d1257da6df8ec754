/*
 * Computes MD5 over input that arrives in pieces of whatever size. Each source, whether a string
 * view, C file or stream, is reduced to calls of the pointer-and-length update, which keeps a
 * partial block in m_buffer and passes full 64-byte blocks to transformBlocks, the code that mixes
 * them into m_state. The finalize step feeds its padding and length through that same update, then
 * copies m_state into m_digest. The bit count serves both as the message length and as the
 * position in the buffer, so the two cannot drift apart.
 */
#include "session/MD5.h"

#include <bit>
#include <cstring>
#include <iostream>

namespace {

// Must stay a power of two, because the buffer position is taken by masking with kBlockSize - 1.
constexpr std::size_t kBlockSize = 64;
constexpr std::size_t kReadChunk = 1024;

inline std::uint32_t loadLittle32(const unsigned char* p)
{
    // Copied with memcpy because a caller's input may start at an address not aligned for a 32-bit
    // read.
    std::uint32_t value;
    std::memcpy(&value, p, sizeof value);
    if constexpr (std::endian::native == std::endian::big) {
        value = __builtin_bswap32(value);
    }
    return value;
}

inline void storeLittle32(unsigned char* p, std::uint32_t value)
{
    if constexpr (std::endian::native == std::endian::big) {
        value = __builtin_bswap32(value);
    }
    std::memcpy(p, &value, sizeof value);
}

// The round functions in forms that need fewer dependent operations than the textbook ones.
inline std::uint32_t roundF(std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    // Bitwise choice: where a bit of x is 1 the result takes y, since z ^ y ^ z is y; where it is
    // 0 it takes z.
    return z ^ (x & (y ^ z));
}
inline std::uint32_t roundG(std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    // The same choice with z as the selector: x where z has a 1 bit, y where it has a 0.
    return y ^ (z & (x ^ y));
}
inline std::uint32_t roundH(std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    return x ^ y ^ z;
}
inline std::uint32_t roundI(std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    return y ^ (x | ~z);
}

// Expands to two statements, so it must not be the unbraced body of an if or a loop. Only the
// first register named changes; the calls rotate the register order instead of moving values
// between the variables.
#define MD5_STEP(f, a, b, c, d, word, constant, shift)                                                       \
    a += f(b, c, d) + (word) + (constant);                                                                   \
    a = std::rotl(a, shift) + b

void reportMisuse(const char* message)
{
    std::cerr << message << std::endl;
}

} // namespace

MD5::MD5() : m_state{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476}, m_buffer{} {}

MD5::~MD5()
{
    // A plain memset on an object about to die may be optimized away; explicit_bzero is not.
    explicit_bzero(m_state, sizeof m_state);
    explicit_bzero(m_buffer, sizeof m_buffer);
}

MD5::MD5(std::FILE* file) : MD5()
{
    update(file);
    finalize();
}

MD5::MD5(std::istream& stream) : MD5()
{
    update(stream);
    finalize();
}

MD5::MD5(std::ifstream& stream) : MD5()
{
    update(stream);
    finalize();
}

void MD5::update(const unsigned char* input, std::size_t length)
{
    if (m_finalized) {
        reportMisuse("MD5::update:  Can't update a finalized digest!");
        return;
    }
    // Bytes waiting in m_buffer, from the count before this call: after 70 bytes the count is 560
    // bits, and 70 & 63 gives 6.
    std::size_t fill = static_cast<std::size_t>((m_bitCount >> 3) & (kBlockSize - 1));
    m_bitCount += static_cast<std::uint64_t>(length) << 3;

    if (fill != 0) {
        const std::size_t room = kBlockSize - fill;
        // Strictly less, so a full buffer is hashed at once and never left waiting: with 60 bytes
        // held, 4 more take the path below.
        if (length < room) {
            std::memcpy(m_buffer + fill, input, length);
            return;
        }
        std::memcpy(m_buffer + fill, input, room);
        transformBlocks(m_buffer, 1);
        input += room;
        length -= room;
    }
    const std::size_t wholeBlocks = length / kBlockSize;
    // Full blocks are hashed straight from the caller's memory, without a copy through m_buffer.
    if (wholeBlocks != 0) {
        transformBlocks(input, wholeBlocks);
        input += wholeBlocks * kBlockSize;
        length -= wholeBlocks * kBlockSize;
    }
    // The buffer is empty by now, so the remainder, at most 63 bytes, goes to its start. The next
    // call finds it there through m_bitCount.
    if (length != 0) {
        std::memcpy(m_buffer, input, length);
    }
}

void MD5::update(std::string_view bytes)
{
    update(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

void MD5::update(std::FILE* file)
{
    unsigned char chunk[kReadChunk];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        update(chunk, got);
    }
    std::fclose(file);
}

void MD5::update(std::istream& stream)
{
    char chunk[kReadChunk];
    while (stream.good()) {
        stream.read(chunk, sizeof chunk);
        // The last, short read sets the stream's fail state but still delivers bytes, so gcount
        // decides what is hashed, and good() ends the loop afterwards.
        const auto got = static_cast<std::size_t>(stream.gcount());
        if (got == 0) {
            break;
        }
        update(reinterpret_cast<const unsigned char*>(chunk), got);
    }
}

void MD5::update(std::ifstream& stream)
{
    // The cast selects the istream overload; without it this function would call itself without
    // end.
    update(static_cast<std::istream&>(stream));
}

void MD5::finalize()
{
    if (m_finalized) {
        reportMisuse("MD5::finalize:  Already finalized this digest!");
        return;
    }
    // Taken before the padding goes in, because update adds the padding to m_bitCount too. The
    // lowest byte comes first.
    unsigned char countBytes[8];
    for (int i = 0; i < 8; ++i) {
        countBytes[i] = static_cast<unsigned char>(m_bitCount >> (8 * i));
    }
    static const unsigned char padding[kBlockSize] = {0x80};
    const std::size_t fill = static_cast<std::size_t>((m_bitCount >> 3) & (kBlockSize - 1));
    // Pads to 8 bytes short of a block boundary. With 3 bytes held it adds 53, reaching 56; with
    // 60 held the length no longer fits, so 60 more reach 120, in a second block. The amount runs
    // from 1 to 64, so the array suffices.
    update(padding, fill < 56 ? 56 - fill : 120 - fill);
    // These 8 bytes complete the last block, so m_state is final before it is copied out below.
    update(countBytes, sizeof countBytes);
    for (int i = 0; i < 4; ++i) {
        storeLittle32(m_digest.data() + 4 * i, m_state[i]);
    }
    // Set last, since update refuses input once this is true.
    m_finalized = true;
}

std::optional<MD5::Digest> MD5::raw_digest() const
{
    if (!m_finalized) {
        reportMisuse("MD5::raw_digest:  Can't get digest if you haven't finalized the digest!");
        return std::nullopt;
    }
    return m_digest;
}

std::optional<std::string> MD5::hex_digest() const
{
    if (!m_finalized) {
        reportMisuse("MD5::hex_digest:  Can't get digest if you haven't finalized the digest!");
        return std::nullopt;
    }
    static const char digits[] = "0123456789abcdef";
    std::string text(32, '0');
    for (std::size_t i = 0; i < m_digest.size(); ++i) {
        // High half of the byte first: 0x3f becomes "3f".
        text[2 * i] = digits[m_digest[i] >> 4];
        text[2 * i + 1] = digits[m_digest[i] & 0x0f];
    }
    return text;
}

std::ostream& operator<<(std::ostream& stream, const MD5& md5)
{
    // Without a finalized digest nothing is written to the stream; hex_digest has already reported
    // the misuse.
    if (auto text = md5.hex_digest()) {
        stream << *text;
    }
    return stream;
}

void MD5::transformBlocks(const unsigned char* blocks, std::size_t count)
{
    // The state is held in locals across all blocks and stored back once after the loop.
    std::uint32_t a = m_state[0];
    std::uint32_t b = m_state[1];
    std::uint32_t c = m_state[2];
    std::uint32_t d = m_state[3];

    for (; count != 0; --count, blocks += kBlockSize) {
        std::uint32_t x[16];
        for (int i = 0; i < 16; ++i) {
            x[i] = loadLittle32(blocks + 4 * i);
        }
        // Kept so that the block's starting values can be added to its result below.
        const std::uint32_t aa = a, bb = b, cc = c, dd = d;

        MD5_STEP(roundF, a, b, c, d, x[0], 0xd76aa478, 7);
        MD5_STEP(roundF, d, a, b, c, x[1], 0xe8c7b756, 12);
        MD5_STEP(roundF, c, d, a, b, x[2], 0x242070db, 17);
        MD5_STEP(roundF, b, c, d, a, x[3], 0xc1bdceee, 22);
        MD5_STEP(roundF, a, b, c, d, x[4], 0xf57c0faf, 7);
        MD5_STEP(roundF, d, a, b, c, x[5], 0x4787c62a, 12);
        MD5_STEP(roundF, c, d, a, b, x[6], 0xa8304613, 17);
        MD5_STEP(roundF, b, c, d, a, x[7], 0xfd469501, 22);
        MD5_STEP(roundF, a, b, c, d, x[8], 0x698098d8, 7);
        MD5_STEP(roundF, d, a, b, c, x[9], 0x8b44f7af, 12);
        MD5_STEP(roundF, c, d, a, b, x[10], 0xffff5bb1, 17);
        MD5_STEP(roundF, b, c, d, a, x[11], 0x895cd7be, 22);
        MD5_STEP(roundF, a, b, c, d, x[12], 0x6b901122, 7);
        MD5_STEP(roundF, d, a, b, c, x[13], 0xfd987193, 12);
        MD5_STEP(roundF, c, d, a, b, x[14], 0xa679438e, 17);
        MD5_STEP(roundF, b, c, d, a, x[15], 0x49b40821, 22);

        // Each later round takes the sixteen words in another order: here the index advances by 5
        // modulo 16 from 1, next by 3 from 5, and last by 7 from 0. The steps depend on each
        // other's results and cannot be reordered.
        MD5_STEP(roundG, a, b, c, d, x[1], 0xf61e2562, 5);
        MD5_STEP(roundG, d, a, b, c, x[6], 0xc040b340, 9);
        MD5_STEP(roundG, c, d, a, b, x[11], 0x265e5a51, 14);
        MD5_STEP(roundG, b, c, d, a, x[0], 0xe9b6c7aa, 20);
        MD5_STEP(roundG, a, b, c, d, x[5], 0xd62f105d, 5);
        MD5_STEP(roundG, d, a, b, c, x[10], 0x02441453, 9);
        MD5_STEP(roundG, c, d, a, b, x[15], 0xd8a1e681, 14);
        MD5_STEP(roundG, b, c, d, a, x[4], 0xe7d3fbc8, 20);
        MD5_STEP(roundG, a, b, c, d, x[9], 0x21e1cde6, 5);
        MD5_STEP(roundG, d, a, b, c, x[14], 0xc33707d6, 9);
        MD5_STEP(roundG, c, d, a, b, x[3], 0xf4d50d87, 14);
        MD5_STEP(roundG, b, c, d, a, x[8], 0x455a14ed, 20);
        MD5_STEP(roundG, a, b, c, d, x[13], 0xa9e3e905, 5);
        MD5_STEP(roundG, d, a, b, c, x[2], 0xfcefa3f8, 9);
        MD5_STEP(roundG, c, d, a, b, x[7], 0x676f02d9, 14);
        MD5_STEP(roundG, b, c, d, a, x[12], 0x8d2a4c8a, 20);

        MD5_STEP(roundH, a, b, c, d, x[5], 0xfffa3942, 4);
        MD5_STEP(roundH, d, a, b, c, x[8], 0x8771f681, 11);
        MD5_STEP(roundH, c, d, a, b, x[11], 0x6d9d6122, 16);
        MD5_STEP(roundH, b, c, d, a, x[14], 0xfde5380c, 23);
        MD5_STEP(roundH, a, b, c, d, x[1], 0xa4beea44, 4);
        MD5_STEP(roundH, d, a, b, c, x[4], 0x4bdecfa9, 11);
        MD5_STEP(roundH, c, d, a, b, x[7], 0xf6bb4b60, 16);
        MD5_STEP(roundH, b, c, d, a, x[10], 0xbebfbc70, 23);
        MD5_STEP(roundH, a, b, c, d, x[13], 0x289b7ec6, 4);
        MD5_STEP(roundH, d, a, b, c, x[0], 0xeaa127fa, 11);
        MD5_STEP(roundH, c, d, a, b, x[3], 0xd4ef3085, 16);
        MD5_STEP(roundH, b, c, d, a, x[6], 0x04881d05, 23);
        MD5_STEP(roundH, a, b, c, d, x[9], 0xd9d4d039, 4);
        MD5_STEP(roundH, d, a, b, c, x[12], 0xe6db99e5, 11);
        MD5_STEP(roundH, c, d, a, b, x[15], 0x1fa27cf8, 16);
        MD5_STEP(roundH, b, c, d, a, x[2], 0xc4ac5665, 23);

        MD5_STEP(roundI, a, b, c, d, x[0], 0xf4292244, 6);
        MD5_STEP(roundI, d, a, b, c, x[7], 0x432aff97, 10);
        MD5_STEP(roundI, c, d, a, b, x[14], 0xab9423a7, 15);
        MD5_STEP(roundI, b, c, d, a, x[5], 0xfc93a039, 21);
        MD5_STEP(roundI, a, b, c, d, x[12], 0x655b59c3, 6);
        MD5_STEP(roundI, d, a, b, c, x[3], 0x8f0ccc92, 10);
        MD5_STEP(roundI, c, d, a, b, x[10], 0xffeff47d, 15);
        MD5_STEP(roundI, b, c, d, a, x[1], 0x85845dd1, 21);
        MD5_STEP(roundI, a, b, c, d, x[8], 0x6fa87e4f, 6);
        MD5_STEP(roundI, d, a, b, c, x[15], 0xfe2ce6e0, 10);
        MD5_STEP(roundI, c, d, a, b, x[6], 0xa3014314, 15);
        MD5_STEP(roundI, b, c, d, a, x[13], 0x4e0811a1, 21);
        MD5_STEP(roundI, a, b, c, d, x[4], 0xf7537e82, 6);
        MD5_STEP(roundI, d, a, b, c, x[11], 0xbd3af235, 10);
        MD5_STEP(roundI, c, d, a, b, x[2], 0x2ad7d2bb, 15);
        MD5_STEP(roundI, b, c, d, a, x[9], 0xeb86d391, 21);

        // Unsigned addition wraps modulo 2^32, as MD5 requires; the sums are the starting values
        // for the next block.
        a += aa;
        b += bb;
        c += cc;
        d += dd;
    }

    m_state[0] = a;
    m_state[1] = b;
    m_state[2] = c;
    m_state[3] = d;
}
