/*
 * Each write goes to a temporary in the target's own folder, gets its owner, mode and bytes there,
 * is synced, and only then takes the target's name. FillTemporary does the common part and
 * CTemporary owns the descriptor and any temporary name, so a failure return cleans up by itself.
 * Replacing writes then go through TakeName, Close, rename and SyncFolder, in that order, while
 * exclusive creation links the finished file straight to the target. The names TemporaryName
 * builds are the ones IsStaleTemporary later parses, so the two must change together.
 */
#include "platform/AtomicFile.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Named temporaries are ".<file>.~<pid>-<random>": the pid tells a dead writer's from a live one's.
std::string TemporaryPrefix(const fs::path& target)
{
    // For a target "/etc/app.conf" this gives ".app.conf.~".
    return "." + target.filename().string() + ".~";
}

fs::path FolderOf(const fs::path& path)
{
    // A bare name such as "notes.txt" has an empty parent path, which open would reject, so the
    // current folder is spelled out.
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// The result is not guaranteed to be unused: callers create it exclusively and try another on
// EEXIST.
fs::path TemporaryName(const fs::path& target)
{
    unsigned int random = 0;
    // GRND_NONBLOCK makes this fail rather than wait when the random pool is not ready yet; the
    // clock then supplies the number.
    if (::getrandom(&random, sizeof random, GRND_NONBLOCK) != sizeof random) {
        random = static_cast<unsigned int>(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    return FolderOf(target) / (TemporaryPrefix(target) + std::to_string(::getpid()) + "-" +
                               std::to_string(random % 1000000000u));
}

// The error is passed by value so that callers capture errno at once. The constant false lets them
// write "return Fail(...)", also when no failure record was asked for.
bool Fail(t_writefailure* failure, WriteStep step, int error)
{
    if (failure != nullptr) {
        *failure = {step, error};
    }
    return false;
}

// One write may take only part of the data: of 10 bytes it may accept 6, and the loop goes on with
// the other 4. On false, errno is that of the failed write; empty input succeeds without a call.
bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Makes the new directory entry durable, which syncing the file alone does not promise. Errors are
// ignored because the target already has its new contents by then.
void SyncFolder(const fs::path& dir)
{
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A file being written: unnamed (O_TMPFILE) until it is complete, or named from the start where
// the file system cannot do that.
class CTemporary
{
public:
    CTemporary() = default;
    // A copy would close the same descriptor and unlink the same name a second time.
    CTemporary(const CTemporary&) = delete;
    CTemporary& operator=(const CTemporary&) = delete;
    ~CTemporary()
    {
        // An unnamed file vanishes with its last descriptor; a named one must also be unlinked.
        // After a completed replacement both members are already empty and nothing happens here.
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        if (!m_name.empty()) {
            ::unlink(m_name.c_str());
        }
    }

    bool Open(const fs::path& target, int* error)
    {
        // O_EXCL must stay out of these flags: together with O_TMPFILE it would forbid giving the
        // file a name later.
        m_fd = ::open(FolderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
        // Kernels and file systems without unnamed files say so in one of these ways.
        if (m_fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) {
            *error = errno;
            return m_fd >= 0;
        }
        for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
            const fs::path name = TemporaryName(target);
            // O_EXCL refuses an existing file or symbolic link, so nothing of another writer's is
            // opened or truncated.
            m_fd = ::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
            if (m_fd >= 0) {
                // Stored only after a successful create, since the destructor unlinks whatever is
                // named here.
                m_name = name;
            } else if (errno != EEXIST) {
                break;
            }
        }
        *error = errno;
        return m_fd >= 0;
    }

    int Fd() const { return m_fd; }

    // Gives the complete file the name `path`; false, with errno, when the name is taken (and
    // exclusive) or on an error.
    bool Link(const fs::path& path)
    {
        // A hard link adds a second name; the temporary one goes with the destructor. Linking
        // fails on an existing name, which is what makes creation exclusive.
        if (!m_name.empty()) {
            return ::link(m_name.c_str(), path.c_str()) == 0;
        }
        // The /proc entry is itself a symbolic link, so AT_SYMLINK_FOLLOW is needed to link the
        // open file behind it.
        const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return true;
        }
        // Without /proc, only a privileged process may name an open file.
        return errno == ENOENT && ::linkat(m_fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0;
    }

    // Names the complete file with a temporary name of its own (if it has none yet) and hands the
    // name over: the caller renames it away.
    fs::path TakeName(const fs::path& target)
    {
        for (int attempt = 0; m_name.empty() && attempt < 100; ++attempt) {
            const fs::path name = TemporaryName(target);
            if (Link(name)) {
                m_name = name;
            } else if (errno != EEXIST) {
                break;
            }
        }
        // Emptying the member stops the destructor from unlinking the name, so the caller must now
        // rename or remove it. An empty result means no name could be given.
        return std::exchange(m_name, {});
    }

    bool Close()
    {
        // The member is cleared first so the destructor cannot close the number again, even when
        // close reports an error.
        const int fd = std::exchange(m_fd, -1);
        return ::close(fd) == 0;
    }

private:
    int m_fd = -1;
    fs::path m_name; // empty while unnamed
};

// Creates the temporary and fills it; the step that failed goes to `failure`.
bool FillTemporary(CTemporary& file, const fs::path& target, const t_fileproducer& produce,
                   const t_newfile& how, t_writefailure* failure)
{
    int error = 0;
    if (!file.Open(target, &error)) {
        return Fail(failure, WriteStep::Create, error);
    }
    // The mode may be a whole st_mode: 0100644 & 07777 leaves 0644. It is set with fchmod, which
    // the umask does not touch, and before any content is written.
    const uid_t owner = how.owner.value_or(::geteuid());
    const gid_t group = how.group.value_or(::getegid());
    if ((owner != ::geteuid() || group != ::getegid()) && ::fchown(file.Fd(), owner, group) != 0) {
        return Fail(failure, WriteStep::Owner, errno);
    }
    // After the owner: a change of owner clears the set-id bits.
    if (::fchmod(file.Fd(), how.mode & 07777) != 0) {
        return Fail(failure, WriteStep::Mode, errno);
    }
    // Saved inside the sink because the producer may run other calls that change errno before it
    // returns. It stays 0 when the producer gives up without a failed write.
    int sinkError = 0;
    const t_filesink sink = [&](std::string_view piece) {
        if (WriteAll(file.Fd(), piece)) {
            return true;
        }
        sinkError = errno;
        return false;
    };
    if (!produce(sink)) {
        return Fail(failure, WriteStep::Write, sinkError);
    }
    // Must come before the file gets the target's name; otherwise a crash could leave that name on
    // a file whose data never reached the disk.
    if (::fsync(file.Fd()) != 0) {
        return Fail(failure, WriteStep::Write, errno);
    }
    return true;
}

bool IsDigits(std::string_view text)
{
    // Rejecting empty text keeps names like ".app.conf.~-5" from reaching the number conversion.
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool IsMkstempSuffix(std::string_view text)
{
    return text.size() == 6 && text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                      "0123456789") == std::string_view::npos;
}

// A temporary of ours whose writer is gone: its pid runs no more (or, for the names earlier
// versions used, which carry none, it has not changed for a while).
bool IsStaleTemporary(const fs::path& target, const fs::directory_entry& entry)
{
    const std::string name = entry.path().filename().string();
    const std::string prefix = TemporaryPrefix(target);
    if (name.starts_with(prefix)) {
        const std::string_view rest = std::string_view(name).substr(prefix.size());
        const std::size_t dash = rest.find('-');
        // For ".app.conf.~4711-88" the rest is "4711-88" and dash is 4. At most nine digits are
        // accepted, so the largest value, 999999999, fits a 32-bit pid_t.
        if (dash == std::string_view::npos || !IsDigits(rest.substr(0, dash)) ||
            !IsDigits(rest.substr(dash + 1)) || dash > 9) {
            return false;
        }
        const pid_t pid = static_cast<pid_t>(std::stol(std::string(rest.substr(0, dash))));
        // Signal 0 only tests for existence. EPERM means the process lives under another user, so
        // ESRCH alone counts as gone; a pid in use again merely keeps the file.
        return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
    }
    const std::string earlier = "." + target.filename().string() + ".";
    if (!name.starts_with(earlier) || !IsMkstempSuffix(std::string_view(name).substr(earlier.size()))) {
        return false;
    }
    std::error_code ec;
    const auto changed = entry.last_write_time(ec);
    // With no pid to test, age decides: a file changed within the last minute may still be in use.
    return !ec && entry.is_regular_file(ec) &&
           fs::file_time_type::clock::now() - changed > std::chrono::minutes(1);
}

} // namespace

fs::path FollowSymlinks(const fs::path& path)
{
    fs::path current = path;
    // The limit ends a loop of links; the path reached by then is returned as it is.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info
        {
        };
        // A missing file ends the walk too, which is how a dangling link yields the path it points
        // to.
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return current;
        }
        std::vector<char> buffer(PATH_MAX + 1);
        // readlink adds no terminating zero, so the string is built from the returned length.
        const ssize_t length = ::readlink(current.c_str(), buffer.data(), buffer.size() - 1);
        if (length <= 0) {
            return current;
        }
        const fs::path next(std::string(buffer.data(), static_cast<std::size_t>(length)));
        // A relative link counts from the folder holding it: "/etc/app.conf" pointing to
        // "../srv/app.conf" becomes "/etc/../srv/app.conf".
        current = next.is_absolute() ? next : FolderOf(current) / next;
    }
    return current;
}

bool WriteFileAtomically(const fs::path& target, std::string_view bytes, const t_newfile& how,
                         t_writefailure* failure)
{
    return WriteFileAtomically(
        target, [bytes](const t_filesink& sink) { return sink(bytes); }, how, failure);
}

bool WriteFileAtomically(const fs::path& target, const t_fileproducer& produce, const t_newfile& how,
                         t_writefailure* failure)
{
    // Resolved first, so that rename replaces the file and not the link, and the temporary lands
    // on the same file system, which rename requires.
    const fs::path path = FollowSymlinks(target);
    CTemporary file;
    if (!FillTemporary(file, path, produce, how, failure)) {
        return false;
    }
    const fs::path name = file.TakeName(path);
    if (name.empty()) {
        return Fail(failure, WriteStep::Replace, errno);
    }
    if (!file.Close()) {
        // Kept aside because the unlink may overwrite errno.
        const int error = errno;
        ::unlink(name.c_str());
        return Fail(failure, WriteStep::Write, error);
    }
    if (::rename(name.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(name.c_str());
        return Fail(failure, WriteStep::Replace, error);
    }
    SyncFolder(FolderOf(path));
    return true;
}

bool WriteFileAtomically(const fs::path& target, std::string_view bytes, int* error)
{
    t_writefailure failure;
    if (WriteFileAtomically(target, bytes, t_newfile{}, &failure)) {
        return true;
    }
    if (error != nullptr) {
        *error = failure.error;
    }
    return false;
}

bool CreateFileExclusively(const fs::path& target, std::string_view bytes, int* error)
{
    CTemporary file;
    t_writefailure failure;
    bool created = FillTemporary(
        file, target, [bytes](const t_filesink& sink) { return sink(bytes); }, t_newfile{}, &failure);
    // Links are not followed here: a symbolic link at the target, even a dangling one, counts as
    // existing and makes this fail.
    if (created && !file.Link(target)) {
        created = Fail(&failure, WriteStep::Replace, errno);
    }
    if (!created) {
        if (error != nullptr) {
            *error = failure.error;
        }
        return false;
    }
    SyncFolder(FolderOf(target));
    return true;
}

int RemoveStaleTemporaries(const fs::path& target)
{
    const fs::path path = FollowSymlinks(target);
    std::error_code ec;
    int removed = 0;
    // A folder that cannot be opened gives an empty iteration and a result of 0. Only files whose
    // unlink succeeded are counted.
    for (const fs::directory_entry& entry : fs::directory_iterator(FolderOf(path), ec)) {
        if (IsStaleTemporary(path, entry) && ::unlink(entry.path().c_str()) == 0) {
            ++removed;
        }
    }
    return removed;
}
