#pragma once
// Keeps the saved server password out of the settings file in clear text: it is sealed with
// AES-256-GCM under a random key of the user's own, stored in a file only the user can read.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

using PasswordKey = std::array<unsigned char, 32>;

// Marks a sealed value; a stored value without it is a clear-text password of an earlier version.
inline constexpr std::string_view kSealedPasswordPrefix = "aes256gcm:";

// prefix + base64(nonce | ciphertext | tag), or nullopt when the cipher fails.
std::optional<std::string> SealPassword(const PasswordKey& key, std::string_view password);

// The password inside a sealed value; nullopt when the value is not sealed, damaged, or was
// sealed under another key.
std::optional<std::string> OpenPassword(const PasswordKey& key, std::string_view sealed);

class COptionsPasswordCipher
{
public:
    explicit COptionsPasswordCipher(std::filesystem::path keyFile);

    // The form to store, creating the key file when there is none; nullopt when no key can be
    // read or made (the password is then not stored at all).
    std::optional<std::string> Protect(std::string_view password);

    // The password of a stored value: a sealed value opened (empty when that fails, never
    // garbage), any other value taken as clear text.
    std::string Unprotect(std::string_view stored);

    const std::filesystem::path& KeyFile() const { return m_keyFile; }
    // The errno value of the last failure to read or make the key.
    int LastError() const { return m_lastError; }

private:
    std::optional<PasswordKey> LoadKey(bool create);

    std::filesystem::path m_keyFile;
    std::optional<PasswordKey> m_key;
    int m_lastError = 0;
};
