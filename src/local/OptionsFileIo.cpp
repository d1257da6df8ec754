/*
 * Reads a whole file under a size limit, creates a directory path open only to its owner, and
 * renames a damaged file out of the way. The three operations are independent and keep no state
 * between calls. Each reports failure through its return value and puts an errno code in the
 * caller's optional error pointer.
 */
#include "local/OptionsFileIo.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Records errno and returns false, for the failure paths.
bool failed(int* error, int value)
{
    if (error != nullptr) {
        *error = value;
    }
    return false;
}

// Makes a rename in this directory durable across a crash; failures are ignored. A bare file name
// has an empty parent path, hence ".".
void syncDirectory(const fs::path& dir)
{
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

std::optional<std::string> ReadWholeFile(const fs::path& path, int* error, std::size_t maxBytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        failed(error, errno);
        return std::nullopt;
    }
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        failed(error, S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
        ::close(fd);
        return std::nullopt;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        failed(error, EFBIG);
        ::close(fd);
        return std::nullopt;
    }
    std::string content;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) {
            break;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Recorded before close, which may change errno.
            failed(error, errno);
            ::close(fd);
            return std::nullopt;
        }
        // The content never exceeds maxBytes, so the subtraction cannot wrap. With a limit of 10
        // and 8 bytes held, a read of 3 fails because 3 > 2.
        if (static_cast<std::size_t>(n) > maxBytes - content.size()) {
            failed(error, EFBIG); // grew while being read
            ::close(fd);
            return std::nullopt;
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return content;
}

bool MakePrivateDirectories(const fs::path& dir, int* error)
{
    fs::path partial;
    for (const fs::path& part : dir) {
        partial /= part;
        // Existing directories keep their mode. EEXIST also comes back for a plain file, so the
        // final check must confirm a directory.
        if (::mkdir(partial.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
            return failed(error, errno);
        }
    }
    std::error_code ec;
    return fs::is_directory(dir, ec) || failed(error, ENOTDIR);
}

std::optional<fs::path> MoveFileAside(const fs::path& file, int* error)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = file.string() + ".damaged-" + stamp;
    for (int attempt = 1; attempt < 100; ++attempt) {
        const fs::path aside = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        // RENAME_NOREPLACE keeps an earlier damaged copy from being overwritten. A taken name
        // gives EEXIST, and the next attempt appends "-2", then "-3", up to "-99".
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
            syncDirectory(file.parent_path());
            return aside;
        }
        if (errno != EEXIST) {
            failed(error, errno);
            return std::nullopt;
        }
    }
    failed(error, EEXIST);
    return std::nullopt;
}
