// The files quarrow-admin reads, of any content: a password file gives its first line without
// the line break, an import file its bytes unchanged.
#include "InputFiles.h"
#include "PasswordInput.h"
#include "ScratchFolder.h"

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string file = (ScratchFolder("clifiles_fuzz") / "input").string();
    // A plain write: an atomic, synced one would cost a disk flush per input.
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        close(fd) != 0) {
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
