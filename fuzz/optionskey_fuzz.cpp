// The settings file's password item with the key file beside it, both as found on disk: a key
// file of any content and a stored value of any content never yield garbage, and a password
// sealed with whatever key is then in force opens again to the same text.
#include "ScratchFolder.h"
#include "local/OptionsFileIo.h"
#include "local/OptionsPasswordCipher.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte says how much of the rest is the key file; the remainder is the stored item.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t keyLength = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]) % 48;
    const std::string_view rest = bytes.empty() ? bytes : bytes.substr(1);
    const std::string_view keyBytes = rest.substr(0, keyLength);
    const std::string_view stored = rest.substr(keyBytes.size());

    const std::filesystem::path keyFile = ScratchFolder("optionskey_fuzz") / "key";
    std::error_code ec;
    std::filesystem::remove(keyFile, ec);
    if (!bytes.empty() && (data[0] & 0x80) == 0 && !WriteFileAtomically(keyFile, keyBytes)) {
        std::abort();
    }

    COptionsPasswordCipher reader(keyFile);
    const std::string opened = reader.Unprotect(stored);
    if (stored.substr(0, kSealedPasswordPrefix.size()) != kSealedPasswordPrefix && opened != stored) {
        std::abort(); // an earlier version's clear text is taken as it is
    }

    COptionsPasswordCipher writer(keyFile);
    if (const auto sealed = writer.Protect(stored)) {
        COptionsPasswordCipher again(keyFile);
        if (sealed->substr(0, kSealedPasswordPrefix.size()) != kSealedPasswordPrefix ||
            again.Unprotect(*sealed) != stored) {
            std::abort();
        }
    }
    return 0;
}
