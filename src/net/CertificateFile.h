#pragma once
// Writes the generated key and certificate into the file the administrator named.

#include <string>
#include <string_view>

// The path to write for what the administrator typed: a relative name (or one starting with
// "~/") is taken from `home`; an absolute one as it is.
std::string ResolveCertificatePath(const std::string& typed, const std::string& home);

// What a successful write did to the file besides its contents.
struct t_certificatewrite
{
    // The file existed with a mode that let others (or its group) at it, or with special bits;
    // it is 0600 now.
    bool modeTightened = false;
};

// Replaces the contents of `file` with `data`: an unencrypted private key, so the file ends
// 0600 whatever mode it had (an existing target keeps its owner). A symbolic link is followed
// and its target written. The new contents go to a temporary file beside the target, which then
// replaces it, so the target holds either its old or the whole new contents. When the folder
// takes no new file, or the owner cannot be kept that way, an existing writable target is made
// 0600 and written in place (write, truncate, fsync); one whose mode cannot be changed is not
// written. False with the reason in error (every failure, also of the final flush, is reported).
bool WriteCertificateFile(const std::string& file, std::string_view data, std::string& error,
                          t_certificatewrite* written = nullptr);
