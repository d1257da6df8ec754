/*
 * Seals a password with AES-256-GCM into a line of printable text and opens it again, with a key
 * kept in a file of its own. SealPassword and OpenPassword work on a given key and keep no state.
 * COptionsPasswordCipher supplies that key through LoadKey, which reads the key file once, caches
 * the result and makes a new key only on behalf of Protect. Unprotect works with the existing key
 * alone, so reading settings never creates a key file.
 */
#include "local/OptionsPasswordCipher.h"

#include "local/OptionsFileIo.h"

#include <cerrno>
#include <memory>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <vector>

namespace {

// Nonce and tag add 28 bytes to each password, so even an empty one seals to 28 bytes.
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
// Binds a sealed value to its item, so it cannot be moved into another field unnoticed.
constexpr std::string_view kAssociatedData = "Last Server Password";

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newContext()
{
    return CipherContext(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
}

const unsigned char* bytesOf(std::string_view text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

// EVP_EncodeBlock writes a terminating NUL after the text, hence the extra byte that the resize
// drops. An 8-character password seals to 12 + 8 + 16 = 36 bytes, which gives 48 characters in a
// buffer of 49.
std::string toBase64(const std::vector<unsigned char>& bytes)
{
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::optional<std::vector<unsigned char>> fromBase64(std::string_view text)
{
    if (text.empty() || text.size() % 4 != 0) {
        return std::nullopt;
    }
    // EVP_DecodeBlock skips surrounding white space by itself, which would make the decoded length
    // differ from the one computed from the text size.
    for (char c : text) {
        const bool valid = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '+' || c == '/' || c == '=';
        if (!valid) {
            return std::nullopt;
        }
    }
    std::vector<unsigned char> out(text.size() / 4 * 3);
    const int n = EVP_DecodeBlock(out.data(), bytesOf(text), static_cast<int>(text.size()));
    if (n < 0) {
        return std::nullopt;
    }
    // EVP_DecodeBlock counts the padding as zero bytes.
    std::size_t padding = 0;
    // 28 bytes encode to 40 characters ending in "==". Decoding reports 30 bytes, and taking off
    // the two padding bytes gives 28 again; without this the tag would be cut from the wrong
    // place.
    while (padding < 2 && text[text.size() - 1 - padding] == '=') {
        ++padding;
    }
    out.resize(static_cast<std::size_t>(n) - padding);
    return out;
}

} // namespace

std::optional<std::string> SealPassword(const PasswordKey& key, std::string_view password)
{
    // One buffer holds nonce, ciphertext and tag in the stored order. The nonce is drawn anew on
    // each call, because GCM loses its protection when a nonce repeats under the same key; equal
    // passwords therefore give different stored values.
    std::vector<unsigned char> out(kNonceSize + password.size() + kTagSize);
    if (RAND_bytes(out.data(), kNonceSize) != 1) {
        return std::nullopt;
    }
    CipherContext ctx = newContext();
    int len = 0;
    int finalLen = 0;
    unsigned char* cipherText = out.data() + kNonceSize;
    // The order matters: the associated data goes in first, with a null output, then the text, and
    // the tag exists only after the final step. No nonce length is set, since 12 bytes is the GCM
    // default.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), out.data()) != 1 ||
        EVP_EncryptUpdate(ctx.get(), nullptr, &len, bytesOf(kAssociatedData),
                          static_cast<int>(kAssociatedData.size())) != 1 ||
        EVP_EncryptUpdate(ctx.get(), cipherText, &len, bytesOf(password),
                          static_cast<int>(password.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), cipherText + len, &finalLen) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, cipherText + password.size()) != 1) {
        return std::nullopt;
    }
    return std::string(kSealedPasswordPrefix) + toBase64(out);
}

std::optional<std::string> OpenPassword(const PasswordKey& key, std::string_view sealed)
{
    if (sealed.substr(0, kSealedPasswordPrefix.size()) != kSealedPasswordPrefix) {
        return std::nullopt;
    }
    const auto bytes = fromBase64(sealed.substr(kSealedPasswordPrefix.size()));
    // Anything under 28 bytes would make the unsigned subtraction below wrap round to a huge size.
    if (!bytes || bytes->size() < static_cast<std::size_t>(kNonceSize + kTagSize)) {
        return std::nullopt;
    }
    const std::size_t textSize = bytes->size() - kNonceSize - kTagSize;
    const unsigned char* nonce = bytes->data();
    const unsigned char* cipherText = nonce + kNonceSize;
    // A copy, because the control call takes a pointer to non-const data.
    std::vector<unsigned char> tag(cipherText + textSize, cipherText + textSize + kTagSize);
    std::string password(textSize, '\0');
    unsigned char* plain = reinterpret_cast<unsigned char*>(password.data());
    CipherContext ctx = newContext();
    int len = 0;
    int finalLen = 0;
    // Mirrors the calls of SealPassword with the same associated data. The tag has to be set
    // before the final step, which compares it; until that succeeds the decrypted bytes are
    // unverified, so a failure returns none of them.
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) != 1 ||
        EVP_DecryptUpdate(ctx.get(), nullptr, &len, bytesOf(kAssociatedData),
                          static_cast<int>(kAssociatedData.size())) != 1 ||
        EVP_DecryptUpdate(ctx.get(), plain, &len, cipherText, static_cast<int>(textSize)) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), plain + len, &finalLen) != 1) {
        return std::nullopt;
    }
    return password;
}

COptionsPasswordCipher::COptionsPasswordCipher(std::filesystem::path keyFile) : m_keyFile(std::move(keyFile))
{}

// Returns the cached key, else the one in the file, else a new one when `create` is set. Failures
// are not cached, so a later call tries again.
std::optional<PasswordKey> COptionsPasswordCipher::LoadKey(bool create)
{
    if (m_key) {
        return m_key;
    }
    // The second round serves the case where creating the file failed because it had appeared
    // meanwhile: the file now exists and is read.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::error_code ec;
        const bool exists = std::filesystem::exists(m_keyFile, ec);
        if (exists) {
            // Anything longer than a key is a damaged one, not read whole.
            const auto content = ReadWholeFile(m_keyFile, &m_lastError, 2 * PasswordKey().size());
            // Only exactly 32 bytes count as a key. A file of 40 bytes is read and fails here,
            // while one of 65 exceeds the limit of 64 and gives EFBIG.
            if (content && content->size() == PasswordKey().size()) {
                PasswordKey key;
                std::copy(content->begin(), content->end(), key.begin());
                m_key = key;
                return m_key;
            }
            // A damaged key cannot open anything sealed under it; replace it when saving.
            if ((!content && m_lastError != EFBIG) || !create) {
                // Any other read error, such as a denied permission, may hide an intact key, so
                // the file is not replaced even when saving.
                return std::nullopt;
            }
        } else if (ec || !create) {
            // A failed existence check is not taken as a missing file, so it does not lead to a
            // new key.
            m_lastError = ec ? ec.value() : ENOENT;
            return std::nullopt;
        }
        PasswordKey key;
        if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) {
            m_lastError = EIO;
            return std::nullopt;
        }
        if (!MakePrivateDirectories(m_keyFile.parent_path(), &m_lastError)) {
            return std::nullopt;
        }
        const std::string_view bytes(reinterpret_cast<const char*>(key.data()), key.size());
        // A damaged file is replaced, but a missing one is created exclusively so that a key just
        // made by another instance is not overwritten.
        const bool written = exists ? WriteFileAtomically(m_keyFile, bytes, &m_lastError)
                                    : CreateFileExclusively(m_keyFile, bytes, &m_lastError);
        if (written) {
            // Cached only once it is in the file; otherwise values could be sealed under a key
            // that is gone after this run.
            m_key = key;
            return m_key;
        }
        // Another instance may have made the key at the same moment: read that one.
    }
    return std::nullopt;
}

std::optional<std::string> COptionsPasswordCipher::Protect(std::string_view password)
{
    const auto key = LoadKey(true);
    if (!key) {
        return std::nullopt;
    }
    return SealPassword(*key, password);
}

std::string COptionsPasswordCipher::Unprotect(std::string_view stored)
{
    if (stored.substr(0, kSealedPasswordPrefix.size()) != kSealedPasswordPrefix) {
        return std::string(stored);
    }
    // Clears an older failure, so with a cached key a value that does not open gives an empty
    // string and LastError() 0.
    m_lastError = 0;
    const auto key = LoadKey(false);
    if (!key) {
        return {};
    }
    return OpenPassword(*key, stored).value_or(std::string());
}
