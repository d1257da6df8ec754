#pragma once
// Whole-file writes that a crash or kill -9 can neither leave half done nor leave a copy behind:
// the settings file, the password key, the shell tool's exports, the certificate file.

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <sys/types.h>

// How the new file is made: its mode, and the owner to give it (an existing file's, kept).
struct t_newfile
{
    mode_t mode = 0600;
    std::optional<uid_t> owner;
    std::optional<gid_t> group;
};

// The step of a write that failed, for callers that say more than the system's reason.
enum class WriteStep { Create, Owner, Mode, Write, Replace };

struct t_writefailure
{
    WriteStep step = WriteStep::Create;
    int error = 0; // errno
};

// The file `path` names once its symbolic links are followed; a dangling link names the file it
// points to (so writing it makes that file and keeps the link). A loop is left to the open.
std::filesystem::path FollowSymlinks(const std::filesystem::path& path);

// Replaces the file `target` names (through symbolic links) with `bytes`, synced, so that it
// holds either the old or the whole new content. The bytes go into an unnamed file in the
// target's folder (O_TMPFILE) that gets a name only once complete, a moment before it is renamed
// over the target; where the file system has no unnamed files, into a named temporary that
// RemoveStaleTemporaries clears after a crash. False, with the target untouched, on any error.
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes, const t_newfile& how,
                         t_writefailure* failure = nullptr);
// The same for content made piece by piece, so that it need not be held whole: `produce` hands
// each piece to the sink it is given (which returns false, with errno set, when the piece could
// not be written) and returns false to give up; the target then stays untouched. A failure of
// the sink is reported as the Write step with its errno; a producer that gave up by itself as
// the Write step with error 0.
using t_filesink = std::function<bool(std::string_view piece)>;
using t_fileproducer = std::function<bool(const t_filesink& sink)>;
bool WriteFileAtomically(const std::filesystem::path& target, const t_fileproducer& produce,
                         const t_newfile& how, t_writefailure* failure = nullptr);

// Mode 0600, the writer's own; `*error` takes the errno value of a failure.
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes, int* error = nullptr);

// Creates `target` (mode 0600) holding `bytes`, complete or not at all; false when it already
// exists (a file made by someone else at the same time wins) or on any error.
bool CreateFileExclusively(const std::filesystem::path& target, std::string_view bytes, int* error = nullptr);

// Removes the temporaries that writes of `target` left beside it when their process was killed
// (those of processes that still run are theirs), and those of earlier versions of the program.
// Returns how many went.
int RemoveStaleTemporaries(const std::filesystem::path& target);
