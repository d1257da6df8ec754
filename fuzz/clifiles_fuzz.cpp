// The files quarrow-admin reads, of any content: a password file gives its first line without
// the line break, an import file its bytes unchanged.
#include "InputFiles.h"
#include "PasswordInput.h"
#include "ScratchFolder.h"
#include "platform/AtomicFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string file = (ScratchFolder("clifiles_fuzz") / "input").string();
    if (!WriteFileAtomically(file, bytes)) {
        std::abort();
    }
    std::string reason;
    const auto content = ReadInputFile(file, kMaxImportFileBytes, reason);
    if (!content || *content != bytes) {
        std::abort();
    }
    std::string error;
    const auto password = ReadPasswordFile(file, error);
    if (size > kMaxPasswordFileBytes) {
        if (password || error.empty()) {
            std::abort();
        }
        return 0;
    }
    std::string_view line = bytes.substr(0, bytes.find('\n'));
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    if (!password || *password != line) {
        std::abort();
    }
    return 0;
}
