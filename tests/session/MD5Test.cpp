/*
 * Checks the MD5 class against published digests, against OpenSSL for generated input, and for its
 * behaviour when calls come in the wrong order. hexOf runs the class through update, finalize and
 * hex_digest, while opensslHex gives the expected text for the same bytes. The generated input is
 * the same on each run, so a failing length or piece size can be reproduced.
 */
#include "session/MD5.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string hexOf(std::string_view bytes)
{
    MD5 md5;
    md5.update(bytes);
    md5.finalize();
    return md5.hex_digest().value();
}

// An independent implementation as the oracle for inputs the published suite does not cover.
std::string opensslHex(std::string_view bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    std::string text;
    // Two hex digits and the terminator that snprintf adds.
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        text += pair;
    }
    return text;
}

std::string patternBytes(std::size_t length)
{
    std::string bytes(length, '\0');
    std::uint32_t seed = 0x12345678;
    for (auto& byte : bytes) {
        // The unsigned product wraps modulo 2^32 by design. The top byte is used because the low
        // bits of such a generator repeat after short periods.
        seed = seed * 1103515245 + 12345;
        byte = static_cast<char>(seed >> 24);
    }
    return bytes;
}

struct KnownDigest
{
    const char* input;
    const char* hex;
};

// The 62-byte entry leaves no room for the count in its first block, and the 80-byte entry fills
// one block and part of a second.
const KnownDigest kRfc1321Suite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(MD5Test, PublishedSuite)
{
    for (const auto& known : kRfc1321Suite) {
        EXPECT_EQ(hexOf(known.input), known.hex) << '"' << known.input << '"';
    }
}

TEST(MD5Test, RawDigestMatchesHexDigest)
{
    MD5 md5;
    md5.update("abc");
    md5.finalize();
    const auto raw = md5.raw_digest().value();
    // The same bytes as the hex text for "abc" in the table above, first pair first: 90 01 50 98
    // and so on.
    const MD5::Digest expected = {0x90, 0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0,
                                  0xd6, 0x96, 0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72};
    EXPECT_EQ(raw, expected);
}

TEST(MD5Test, EveryLengthAroundBothPaddingForms)
{
    // 55 leaves room for the count in the last block, 56..63 need an extra block, 64 starts one.
    for (std::size_t length : {1u, 54u, 55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 127u, 128u, 129u, 1000u}) {
        // 119 and 120 repeat the 55 and 56 boundary one block later: 64 + 55 and 64 + 56.
        const std::string bytes = patternBytes(length);
        EXPECT_EQ(hexOf(bytes), opensslHex(bytes)) << "length " << length;
    }
}

TEST(MD5Test, PiecewiseUpdatesGiveTheSameDigest)
{
    const std::string bytes = patternBytes(1531);
    const std::string whole = opensslHex(bytes);
    for (std::size_t piece : {1u, 3u, 7u, 55u, 56u, 63u, 64u, 65u, 100u, 1000u}) {
        MD5 md5;
        for (std::size_t at = 0; at < bytes.size(); at += piece) {
            // substr shortens the last piece: with pieces of 64, the 1531 bytes make 23 full
            // blocks and a rest of 59.
            md5.update(std::string_view(bytes).substr(at, piece));
        }
        md5.finalize();
        EXPECT_EQ(md5.hex_digest().value(), whole) << "pieces of " << piece;
    }
    // Uneven pieces, empty ones included.
    MD5 md5;
    std::size_t at = 0;
    // The sizes run 0, 3, 24, 74, 36, 61 and so on, so block boundaries fall at shifting places
    // within a piece. The remainder by 97 keeps each below 97.
    for (std::size_t piece = 0; at < bytes.size(); piece = (piece * 7 + 3) % 97) {
        md5.update(std::string_view(bytes).substr(at, piece));
        at += piece;
    }
    md5.finalize();
    EXPECT_EQ(md5.hex_digest().value(), whole);
}

TEST(MD5Test, StreamAndFileSourcesHashTheirWholeContent)
{
    const std::string bytes = patternBytes(5000); // several 1024-byte reads and a partial one
    const std::string expected = opensslHex(bytes);

    std::istringstream stream(bytes);
    // The constructors that take a source also finalize, so hex_digest has a value without a call
    // to finalize.
    MD5 fromStream(stream);
    EXPECT_EQ(fromStream.hex_digest().value(), expected);

    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    // After the write the position is at the end of the file; without the rewind there would be
    // nothing to read.
    std::rewind(file);
    MD5 fromFile(file); // closes the file
    EXPECT_EQ(fromFile.hex_digest().value(), expected);

    std::ostringstream out;
    out << fromFile;
    EXPECT_EQ(out.str(), expected);
}

struct Misuse
{
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*act)(MD5&);
    bool finalizedFirst;
    // Compared with the whole of stderr, so the double space and the newline count.
    const char* message;
};

const Misuse kMisuses[] = {
    {"update after finalize", [](MD5& md5) { md5.update("more"); }, true,
     "MD5::update:  Can't update a finalized digest!\n"},
    {"second finalize", [](MD5& md5) { md5.finalize(); }, true,
     "MD5::finalize:  Already finalized this digest!\n"},
    {"raw digest too early", [](MD5& md5) { EXPECT_FALSE(md5.raw_digest().has_value()); }, false,
     "MD5::raw_digest:  Can't get digest if you haven't finalized the digest!\n"},
    {"hex digest too early", [](MD5& md5) { EXPECT_FALSE(md5.hex_digest().has_value()); }, false,
     "MD5::hex_digest:  Can't get digest if you haven't finalized the digest!\n"},
};

TEST(MD5Test, MisuseIsReportedAndChangesNothing)
{
    for (const auto& misuse : kMisuses) {
        MD5 md5;
        md5.update("abc");
        if (misuse.finalizedFirst) {
            md5.finalize();
        }
        // Begins after the set-up, so only output of the misuse itself is captured.
        testing::internal::CaptureStderr();
        misuse.act(md5);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), misuse.message) << misuse.name;
        // The cases that ask too early are finalized now, so each case ends with one valid
        // finalize and can be held to the digest of "abc".
        if (!misuse.finalizedFirst) {
            md5.finalize();
        }
        EXPECT_EQ(md5.hex_digest().value(), "900150983cd24fb0d6963f7d28e17f72") << misuse.name;
    }
}

TEST(MD5Test, StreamOutputOfAnUnfinishedDigestWritesNothing)
{
    MD5 md5;
    std::ostringstream out;
    testing::internal::CaptureStderr();
    out << md5;
    // Ends the capture, which must happen before another one can begin. The text is dropped
    // because the table above already covers the messages.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.str(), "");
}

} // namespace
