/*
 * Stores certificate text in a file that only its owner can read and write, and turns typed paths
 * into full ones. Writing follows symbolic links, refuses targets that are not regular files, and
 * first tries to replace the file as a whole. Only when the replacement cannot be created or given
 * its owner or mode, and a file already exists, is that file rewritten in place. Failures come
 * back as a message with the system's reason in brackets.
 */
#include "net/CertificateFile.h"

#include "platform/AtomicFile.h"
#include "platform/Translate.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The reason of the last failed call, in the program's words where there are some.
std::string Reason(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return Translate("Certificate", "权限不足");
    case ENOENT:
        return Translate("Certificate", "文件夹不存在");
    case ENOSPC:
    case EDQUOT:
        return Translate("Certificate", "磁盘空间不足");
    case EROFS:
        return Translate("Certificate", "文件系统为只读");
    case EISDIR:
        return Translate("Certificate", "该路径是一个文件夹");
    default:
        return std::strerror(error);
    }
}

std::string Failure(const std::string& what, int error)
{
    return what + " (" + Reason(error) + ")";
}

bool WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        // A write may take only part of the data: if 1000 of 3000 bytes go out, the next round
        // starts at the remaining 2000.
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            // Interrupted by a signal before any byte was written, so the same data is tried
            // again.
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

constexpr mode_t kPrivateMode = 0600;

// TryInPlace means the replacement failed at a step that rewriting the existing file does not
// need.
enum class Replaced { Done, Failed, TryInPlace };

Replaced ReplaceWhole(const std::string& target, std::string_view data, const struct stat* existing,
                      std::string& error)
{
    t_newfile how; // 0600, whatever mode an existing file had
    // A replacement would otherwise get the owner and group of a newly created file.
    if (existing != nullptr) {
        how.owner = existing->st_uid;
        how.group = existing->st_gid;
    }
    t_writefailure failure;
    if (WriteFileAtomically(target, data, how, &failure)) {
        return Replaced::Done;
    }
    // Rewriting in place needs a file that is already there.
    const Replaced retry = existing != nullptr ? Replaced::TryInPlace : Replaced::Failed;
    switch (failure.step) {
    case WriteStep::Create:
        error = Failure(Translate("Certificate", "无法打开输出文件"), failure.error);
        return retry;
    case WriteStep::Owner:
        error = Failure(Translate("Certificate", "无法保留输出文件的所有者"), failure.error);
        return retry;
    case WriteStep::Mode:
        error = Failure(Translate("Certificate", "无法保留输出文件的权限"), failure.error);
        return retry;
    case WriteStep::Write:
    // Failures here are final: writing in place after, say, a full disk could ruin the old
    // contents too.
    case WriteStep::Replace:
        break;
    }
    error = Failure(Translate("Certificate", "无法写入输出文件"), failure.error);
    return Replaced::Failed;
}

bool WriteInPlace(const std::string& target, std::string_view data, std::string& error)
{
    // Without O_TRUNC the old contents survive until the mode has been tightened; without O_CREAT
    // a file that has vanished is an error.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        error = Failure(Translate("Certificate", "无法打开输出文件"), errno);
        return false;
    }
    // Private before the key goes in; a file whose mode is not ours to change takes no key.
    if (::fchmod(fd, kPrivateMode) != 0) {
        error = Failure(Translate("Certificate", "无法限制输出文件的权限"), errno);
        ::close(fd);
        return false;
    }
    // Cutting comes after writing and removes the tail of a longer old file: 3000 bytes over 5000
    // leave 3000. The chain stops at the first failure, so errno belongs to that step.
    bool ok = WriteAll(fd, data) && ::ftruncate(fd, static_cast<off_t>(data.size())) == 0 && ::fsync(fd) == 0;
    // Saved now because close may change errno.
    int reason = errno;
    // A failed close can report a late write error, but it does not displace an earlier reason.
    if (::close(fd) != 0 && ok) {
        ok = false;
        reason = errno;
    }
    if (!ok) {
        error = Failure(Translate("Certificate", "无法写入输出文件"), reason);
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
    // Turns "/home/u//" into "/home/u" but keeps a lone "/".
    while (base.size() > 1 && base.back() == '/') {
        base.pop_back();
    }
    if (typed == "~") {
        return base;
    }
    // Only "~/" stands for the home folder; a name like "~x/a.pem" is taken as an ordinary
    // relative path.
    const std::string rest = typed.rfind("~/", 0) == 0 ? typed.substr(2) : typed;
    // With home "/home/u", both "~/a.pem" and "a.pem" give "/home/u/a.pem"; the root case avoids a
    // double slash.
    return base == "/" ? "/" + rest : base + "/" + rest;
}

bool WriteCertificateFile(const std::string& file, std::string_view data, std::string& error,
                          t_certificatewrite* written)
{
    // Resolved first, so that the file behind a link is replaced and not the link itself.
    const std::string target = FollowSymlinks(file).string();
    struct stat st;
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        error = Failure(Translate("Certificate", "无法写入输出文件"), EISDIR);
        return false;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        // A device or pipe is never replaced by a file of ours.
        error = Translate("Certificate", "无法写入输出文件 (不是普通文件)");
        return false;
    }
    if (written != nullptr) {
        // True when the old mode had bits beyond 0600: 0644 leaves 0044, while 0600 and 0400 leave
        // nothing. It is set before the write, and the refusals above leave it untouched.
        written->modeTightened = exists && (st.st_mode & 07777 & ~kPrivateMode) != 0;
    }
    switch (ReplaceWhole(target, data, exists ? &st : nullptr, error)) {
    case Replaced::Done:
        // Copies that a write killed midway (by an earlier version) left beside it.
        RemoveStaleTemporaries(target);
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
    error.clear();
    return WriteInPlace(target, data, error);
}
