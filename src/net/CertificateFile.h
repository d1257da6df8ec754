#pragma once
// Writes the generated key and certificate into the file the administrator named.

#include <string>
#include <string_view>

// The path to write for what the administrator typed: a relative name (or one starting with
// "~/") is taken from `home`; an absolute one as it is.
std::string ResolveCertificatePath(const std::string& typed, const std::string& home);

// Replaces the contents of `file` with `data`. A symbolic link is followed and its target
// written. The new contents go to a temporary file beside the target, which then replaces it, so
// the target holds either its old or the whole new contents; an existing target keeps its mode
// and owner, a new one is made 0600. When the folder takes no new file, or the owner cannot be
// kept that way, an existing writable target is written in place (write, truncate, fsync).
// False with the reason in error (every failure, also of the final flush, is reported).
bool WriteCertificateFile(const std::string& file, std::string_view data, std::string& error);
