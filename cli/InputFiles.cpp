/*
 * Reads a whole file into memory after checking, on the open descriptor, that it is a regular file
 * within the caller's limit. Each refusal returns nullopt and leaves its wording in the caller's
 * reason string. The size is checked twice, once from fstat and again for each block read, so the
 * limit holds for a file that grows meanwhile.
 */
#include "InputFiles.h"

#include "CliText.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A directory gets the system's own EISDIR text; the other kinds have no fitting errno and get
// their own wording.
std::string NotRegularReason(mode_t mode)
{
    if (S_ISDIR(mode)) {
        return SystemReason(EISDIR);
    }
    if (S_ISFIFO(mode)) {
        return CliText("是一个命名管道 (FIFO)，不是普通文件");
    }
    if (S_ISSOCK(mode)) {
        return CliText("是一个套接字，不是普通文件");
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return CliText("是一个设备，不是普通文件");
    }
    return CliText("不是普通文件");
}

std::string TooLargeReason(std::size_t maxBytes)
{
    return CliText("文件太大 (最多 %1 字节)", {std::to_string(maxBytes)});
}

// Owns one descriptor and closes it on each way out of ReadInputFile. Copying is deleted because
// two owners would close the same number twice.
class CFileDescriptor
{
public:
    explicit CFileDescriptor(int fd) : m_fd(fd) {}
    CFileDescriptor(const CFileDescriptor&) = delete;
    CFileDescriptor& operator=(const CFileDescriptor&) = delete;
    ~CFileDescriptor()
    {
        // A failed open leaves a negative number here, and there is nothing to close.
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    int Get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

std::string SystemReason(int error)
{
    return std::strerror(error);
}

std::optional<std::string> ReadInputFile(const std::string& path, std::size_t maxBytes, std::string& reason)
{
    // O_NONBLOCK: opening a FIFO must not wait for a writer; reads of a regular file ignore it.
    const CFileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.Get() < 0) {
        reason = SystemReason(errno);
        return std::nullopt;
    }
    struct stat info
    {
    };
    if (::fstat(file.Get(), &info) != 0) {
        reason = SystemReason(errno);
        return std::nullopt;
    }
    // The mode comes from the open descriptor, not the path, so what is checked is what is read
    // even if the path is replaced meanwhile.
    if (!S_ISREG(info.st_mode)) {
        reason = NotRegularReason(info.st_mode);
        return std::nullopt;
    }
    if (static_cast<std::size_t>(info.st_size) > maxBytes) {
        reason = TooLargeReason(maxBytes);
        return std::nullopt;
    }
    std::string content;
    content.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(file.Get(), buffer, sizeof buffer);
        if (n == 0) {
            return content;
        }
        if (n < 0) {
            // A signal interrupted the read before any data came; the same read is tried again.
            if (errno == EINTR) {
                continue;
            }
            reason = SystemReason(errno);
            return std::nullopt;
        }
        // The file may grow while it is read.
        if (content.size() + static_cast<std::size_t>(n) > maxBytes) {
            reason = TooLargeReason(maxBytes);
            return std::nullopt;
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
}
