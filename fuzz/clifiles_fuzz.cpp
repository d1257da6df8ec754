// The files quarrow-admin reads, of any content: a password file gives its first line without
// the line break, an import file its bytes unchanged.
#include "InputFiles.h"
#include "PasswordInput.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // A file in memory, reached by its /proc path as any named file: a file on disk rewritten per
    // input costs a flush of the file system each time.
    static const int fd = memfd_create("clifiles_fuzz", MFD_CLOEXEC);
    static const std::string file = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0 || ftruncate(fd, 0) != 0 ||
        pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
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
