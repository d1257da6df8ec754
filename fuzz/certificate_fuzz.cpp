// A certificate file and a key file of any content, as an administrator may pick them on the TLS
// page: loading them never misbehaves, and only a pair that belongs together is accepted.
#include "ScratchFolder.h"
#include "local/OptionsFileIo.h"
#include "net/AsyncSslSocketLayer.h"
#include "net/TlsLibrary.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CAsyncSslSocketLayer* layer = [] {
        auto* made = new CAsyncSslSocketLayer;
        return made->LoadTlsLibrary() == TlsOk ? made : nullptr;
    }();
    if (layer == nullptr) {
        return 0;
    }
    // Certificate and key split at the first NUL; without one, both come from the same file, as
    // the page's one-file certificates do.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t split = bytes.find('\0');
    const std::filesystem::path certificate = ScratchFolder("certificate_fuzz") / "certificate.pem";
    const std::filesystem::path key = ScratchFolder("certificate_fuzz") / "key.pem";
    if (!WriteFileAtomically(certificate, bytes.substr(0, split)) ||
        !WriteFileAtomically(key, split == std::string_view::npos ? bytes : bytes.substr(split + 1))) {
        std::abort();
    }
    std::string error;
    const int result = layer->LoadCertificateAndKey(certificate.string(), key.string(), "", &error);
    if (result != TlsOk && result != TlsRejected) {
        std::abort();
    }
    if (result == TlsRejected && error.empty()) {
        std::abort();
    }
    return 0;
}
