/*
 * Picks a local port for a tunnel and later tells whether a given process is the one listening on
 * it. The second step takes the inodes of matching listeners from the kernel's TCP table and looks
 * for them among the process's open descriptors. PickFreeLoopbackPort reserves nothing once it
 * returns, so the port must pass ProcessListensOnLoopback before anyone connects to it.
 */
#include "ssh/LoopbackListener.h"

#include <arpa/inet.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <set>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kTcpListen = 0x0A;

// Inodes of the sockets listening on 127.0.0.1:port, from the lines of /proc/net/tcp:
//   sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid timeout inode
std::set<unsigned long> ListenerInodes(unsigned port)
{
    std::set<unsigned long> inodes;
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line); // the heading
    while (std::getline(table, line)) {
        unsigned address = 0;
        unsigned localPort = 0;
        unsigned state = 0;
        unsigned long inode = 0;
        if (std::sscanf(line.c_str(), " %*d: %8X:%4X %*8X:%*4X %2X %*8X:%*8X %*2X:%*8X %*8X %*u %*d %lu",
                        &address, &localPort, &state, &inode) == 4 &&
            state == kTcpListen && localPort == port && address == htonl(INADDR_LOOPBACK) && inode != 0) {
            inodes.insert(inode);
        }
    }
    return inodes;
}

} // namespace

unsigned PickFreeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return 0;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    unsigned port = 0;
    // sin_port is still 0 here, which lets the kernel choose a free port; getsockname then reads
    // the choice back.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) == 0) {
        port = ntohs(addr.sin_port);
    }
    ::close(fd);
    return port;
}

bool ProcessListensOnLoopback(pid_t pid, unsigned port)
{
    const std::set<unsigned long> inodes = ListenerInodes(port);
    if (inodes.empty()) {
        return false;
    }
    const std::filesystem::path fds = "/proc/" + std::to_string(pid) + "/fd";
    try {
        for (const auto& entry : std::filesystem::directory_iterator(fds)) {
            std::error_code error;
            const std::string link = std::filesystem::read_symlink(entry.path(), error).string();
            unsigned long inode = 0;
            // Sockets link to text such as "socket:[12345]". Links of ordinary files do not match,
            // and a descriptor closed since the listing sets `error` and is passed over.
            if (!error && std::sscanf(link.c_str(), "socket:[%lu]", &inode) == 1 &&
                inodes.count(inode) != 0) {
                return true;
            }
        }
    } catch (const std::filesystem::filesystem_error&) {
        // The process has ended, or its descriptors changed under us: not ready (yet).
    }
    return false;
}
