/*
 * Puts a block of data into a named file so that a failure midway does not cost the old contents
 * where that can be avoided. WriteCertificateFile follows symbolic links, turns away folders and
 * special files, and lets ReplaceWhole write a temporary file and rename it over the target. If
 * that reports TryInPlace, WriteInPlace overwrites the existing file instead. Failed calls are
 * turned into a message with the cause in brackets, built from an errno value that is saved before
 * any cleanup call can change it.
 */
#include "net/CertificateFile.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The reason of the last failed call, in the program's words where there are some.
std::string Reason(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return "权限不足";
    case ENOENT:
        return "文件夹不存在";
    case ENOSPC:
    case EDQUOT:
        return "磁盘空间不足";
    case EROFS:
        return "文件系统为只读";
    case EISDIR:
        return "该路径是一个文件夹";
    default:
        return std::strerror(error);
    }
}

std::string Failure(const char* what, int error)
{
    return std::string(what) + " (" + Reason(error) + ")";
}

// Gives "/etc/ssl" for "/etc/ssl/a.pem", "/" for "/a.pem" and "." for a bare "a.pem", so the
// result can always be opened as a folder.
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The file `path` names once its symbolic links are followed; a dangling link names the file
// it points to. A loop is left to the open to report.
std::string FollowLinks(std::string path)
{
    // The limit ends the walk on links that point at each other.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return path;
        }
        // readlink adds no terminating zero, so the text is built from the returned length.
        std::vector<char> target(PATH_MAX + 1);
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size() - 1);
        if (length <= 0) {
            return path;
        }
        std::string next(target.data(), static_cast<std::size_t>(length));
        // A relative link counts from the folder that holds the link, not from the working
        // directory: "/etc/a.pem" pointing to "keys/b.pem" becomes "/etc/keys/b.pem".
        path = next.front() == '/' ? next : FolderOf(path) + "/" + next;
    }
    return path;
}

bool WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // write may take only part of the data; the rest goes out in the next round.
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// TryInPlace means the target is still untouched but cannot be replaced by a new file with the
// same owner and mode. Failed ends the whole operation.
enum class Replaced { Done, Failed, TryInPlace };

Replaced ReplaceWhole(const std::string& target, std::string_view data, const struct stat* existing,
                      std::string& error)
{
    const std::string folder = FolderOf(target);
    // The temporary file has to be in the target's folder because rename cannot cross file
    // systems. For "/srv/a.pem" the pattern is "/srv/.a.pem.XXXXXX"; for a name without a slash,
    // npos + 1 wraps to 0 and the whole name is used.
    std::string pattern = folder + "/." + target.substr(target.rfind('/') + 1) + ".XXXXXX";
    // mkstemp fills in the X characters in place and creates the file with mode 0600, which is
    // what a new target keeps.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        const int reason = errno;
        error = Failure("无法打开输出文件", reason);
        return existing != nullptr ? Replaced::TryInPlace : Replaced::Failed;
    }
    // Callers pass errno as an argument, so it is read before close and unlink can overwrite it.
    auto give_up = [&](const char* what, int reason, Replaced outcome) {
        ::close(fd);
        ::unlink(pattern.c_str());
        error = Failure(what, reason);
        return outcome;
    };
    if (existing != nullptr) {
        // Ownership is set before the mode, since a change of owner can clear the set-user-ID and
        // set-group-ID bits.
        if ((existing->st_uid != ::geteuid() || existing->st_gid != ::getegid()) &&
            ::fchown(fd, existing->st_uid, existing->st_gid) != 0) {
            return give_up("无法保留输出文件的所有者", errno, Replaced::TryInPlace);
        }
        if (::fchmod(fd, existing->st_mode & 07777) != 0) {
            return give_up("无法保留输出文件的权限", errno, Replaced::TryInPlace);
        }
    }
    if (!WriteAll(fd, data)) {
        return give_up("无法写入输出文件", errno, Replaced::Failed);
    }
    // The data must be on disk before the rename; otherwise a crash could leave the new name on an
    // incomplete file.
    if (::fsync(fd) != 0) {
        return give_up("无法写入输出文件", errno, Replaced::Failed);
    }
    if (::close(fd) != 0) {
        const int reason = errno;
        ::unlink(pattern.c_str());
        error = Failure("无法写入输出文件", reason);
        return Replaced::Failed;
    }
    if (::rename(pattern.c_str(), target.c_str()) != 0) {
        const int reason = errno;
        ::unlink(pattern.c_str());
        error = Failure("无法写入输出文件", reason);
        return Replaced::Failed;
    }
    // The rename itself lasts once the folder is on disk.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return Replaced::Done;
}

bool WriteInPlace(const std::string& target, std::string_view data, std::string& error)
{
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        error = Failure("无法打开输出文件", errno);
        return false;
    }
    // Writing starts at offset 0 over the old bytes, and the truncation then cuts off what is left
    // of a longer old file: 3000 new bytes over 5000 old ones leave 2000 to drop.
    bool ok = WriteAll(fd, data) && ::ftruncate(fd, static_cast<off_t>(data.size())) == 0 && ::fsync(fd) == 0;
    // Saved before close, which may set errno itself. The value counts only if a step failed.
    int reason = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        reason = errno;
    }
    if (!ok) {
        error = Failure("无法写入输出文件", reason);
    }
    return ok;
}

} // namespace

std::string ResolveCertificatePath(const std::string& typed, const std::string& home)
{
    if (typed.empty() || typed.front() == '/') {
        return typed;
    }
    std::string base = home;
    // Trailing slashes go, but a home of "/" keeps its only one, which the last line handles
    // separately to avoid a double slash.
    while (base.size() > 1 && base.back() == '/') {
        base.pop_back();
    }
    if (typed == "~") {
        return base;
    }
    // With home "/home/u", both "a.pem" and "~/a.pem" give "/home/u/a.pem". Other uses of the
    // tilde are taken literally: "~x/a.pem" gives "/home/u/~x/a.pem".
    const std::string rest = typed.rfind("~/", 0) == 0 ? typed.substr(2) : typed;
    return base == "/" ? "/" + rest : base + "/" + rest;
}

bool WriteCertificateFile(const std::string& file, std::string_view data, std::string& error)
{
    const std::string target = FollowLinks(file);
    struct stat st;
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        error = Failure("无法写入输出文件", EISDIR);
        return false;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        // A device or pipe is never replaced by a file of ours.
        error = "无法写入输出文件 (不是普通文件)";
        return false;
    }
    // A null pointer tells ReplaceWhole that there is no file whose owner and mode must be kept,
    // and also rules out TryInPlace.
    switch (ReplaceWhole(target, data, exists ? &st : nullptr, error)) {
    case Replaced::Done:
        error.clear();
        return true;
    case Replaced::Failed:
        return false;
    case Replaced::TryInPlace:
        break;
    }
    if (::access(target.c_str(), W_OK) != 0) {
        return false; // the error of the replacement stands
    }
    // Drops the message left by the failed replacement, so a successful write in place returns
    // with an empty error.
    error.clear();
    return WriteInPlace(target, data, error);
}
