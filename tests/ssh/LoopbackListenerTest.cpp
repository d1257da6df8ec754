// The tunnel counts as ready only when ssh itself holds the listener: another process's listener
// on the same port must not count.
#include "ssh/LoopbackListener.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

TEST(LoopbackListener, OnlyTheProcessHoldingTheListenerCounts)
{
    const unsigned port = PickFreeLoopbackPort();
    ASSERT_NE(port, 0u);
    EXPECT_FALSE(ProcessListensOnLoopback(::getpid(), port));
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_FALSE(ProcessListensOnLoopback(::getpid(), port)) << "bound, not listening";
    ASSERT_EQ(::listen(fd, 1), 0);
    EXPECT_TRUE(ProcessListensOnLoopback(::getpid(), port));
    EXPECT_FALSE(ProcessListensOnLoopback(::getppid(), port)) << "another process";
    EXPECT_FALSE(ProcessListensOnLoopback(::getpid(), port == 65535 ? port - 1 : port + 1));
    ::close(fd);
    EXPECT_FALSE(ProcessListensOnLoopback(::getpid(), port));
}

} // namespace
