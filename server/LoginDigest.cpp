/*
 * Hashes the three parts in order as one stream and compares the result with the raw digest bytes,
 * not with hex text.
 */
#include "LoginDigest.h"

#include "session/MD5.h"

#include <openssl/crypto.h>

bool IsRightLoginDigest(std::string_view prefix, std::string_view password, std::string_view suffix,
                        std::string_view digest)
{
    MD5 md5;
    md5.update(prefix);
    md5.update(password);
    md5.update(suffix);
    md5.finalize();
    // The sizes must match first, because CRYPTO_memcmp reads expected->size() bytes from both
    // sides.
    const auto expected = md5.raw_digest();
    // Compared in constant time: the digest is a secret's stand-in.
    return expected && digest.size() == expected->size() &&
           CRYPTO_memcmp(digest.data(), expected->data(), expected->size()) == 0;
}
