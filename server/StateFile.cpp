/*
 * Moves a ServerData to and from disk, leaving the format to its Serialize and Deserialize.
 * Loading tells an absent file from an unusable one, and saving creates the parent folder before
 * the atomic write.
 */
#include "StateFile.h"

#include "AtomicFile.h"
#include "ServerData.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

StateLoad LoadStateFile(const std::string& path, ServerData& data, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // A file that exists but cannot be opened, for lack of permission say, counts as Damaged,
        // so it is not mistaken for a first run.
        if (errno == ENOENT) {
            return StateLoad::Missing;
        }
        error = "cannot read the state file " + path + ": " + std::strerror(errno);
        return StateLoad::Damaged;
    }
    std::ostringstream content;
    content << in.rdbuf();
    std::string reason;
    if (!data.Deserialize(content.str(), reason)) {
        error = "the state file " + path + " is damaged (" + reason +
                "); move it away or start with --state-file pointing elsewhere";
        return StateLoad::Damaged;
    }
    return StateLoad::Loaded;
}

bool SaveStateFile(const std::string& path, const ServerData& data, std::string& error)
{
    if (!EnsureParentFolder(path, error)) {
        return false;
    }
    return WriteFileAtomically(path, data.Serialize(), S_IRUSR | S_IWUSR, error);
}
