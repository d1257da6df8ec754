/*
 * Creates the folder and files that hold one crash report. CreateReportFolder finds the state
 * folder, makes any missing parents and then a fresh folder named after the time; the file
 * functions create new files and refuse to reuse existing ones. Failures come back as an empty
 * string, -1 or false, with the reason in `error`.
 */
#include "crash/ReportFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool MakeFolders(const std::string& path, std::string& error)
{
    // Starting at 1 skips the leading slash: "/a/b" creates "/a", then "/a/b". A part that already
    // exists is accepted as it is.
    for (std::size_t at = 1; at <= path.size(); ++at) {
        if (at == path.size() || path[at] == '/') {
            const std::string part = path.substr(0, at);
            if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
                error = "无法创建文件夹 " + part + ": " + std::strerror(errno);
                return false;
            }
        }
    }
    return true;
}

} // namespace

std::string CrashStateFolder(const std::string& program)
{
    const char* state = std::getenv("XDG_STATE_HOME");
    // Only absolute paths count; a relative value is treated as unset, so the files never depend
    // on the working directory.
    if (state != nullptr && state[0] == '/') {
        return std::string(state) + "/" + program;
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return std::string(home) + "/.local/state/" + program;
    }
    return {};
}

std::string CreateReportFolder(const std::string& program, std::time_t when, std::string& error)
{
    const std::string base = CrashStateFolder(program);
    if (base.empty()) {
        error = "未设置 XDG_STATE_HOME 和 HOME";
        return {};
    }
    if (!MakeFolders(base, error)) {
        return {};
    }
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    // Two crashes within one second get the same stamp, so the second folder ends in _2, and so on
    // up to _99. mkdir itself tells whether the name is free, which leaves no gap between check
    // and creation.
    for (int attempt = 1; attempt < 100; ++attempt) {
        const std::string folder = base + "/" + stamp + (attempt == 1 ? "" : "_" + std::to_string(attempt));
        if (mkdir(folder.c_str(), 0700) == 0) {
            return folder;
        }
        if (errno != EEXIST) {
            error = "无法创建文件夹 " + folder + ": " + std::strerror(errno);
            return {};
        }
    }
    error = "无法创建报告文件夹";
    return {};
}

int CreatePrivateFile(const std::string& path, std::string& error)
{
    // O_EXCL makes the call fail if the name exists, even as a symbolic link.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = "无法创建文件 " + path + ": " + std::strerror(errno);
        return -1;
    }
    fchmod(fd, 0600); // whatever the umask
    return fd;
}

bool WritePrivateFile(const std::string& path, const std::string& bytes, std::string& error)
{
    const int fd = CreatePrivateFile(path, error);
    if (fd < 0) {
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may take only part of the data, so the loop goes on from `done`; an interrupted
        // call is repeated.
        const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            error = "无法写入文件 " + path + ": " + std::strerror(errno);
            close(fd);
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    // fsync forces the data to disk, so success is reported only once disk errors have had a
    // chance to show.
    if (fsync(fd) != 0 || close(fd) != 0) {
        error = "无法写入文件 " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}
