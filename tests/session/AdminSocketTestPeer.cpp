#include "AdminSocketTestPeer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace admintest {

namespace {

void appendLittle32(Bytes& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes += static_cast<char>(value >> (8 * i));
    }
}

void appendBig16(Bytes& bytes, unsigned value)
{
    bytes += static_cast<char>(value >> 8);
    bytes += static_cast<char>(value);
}

} // namespace

Bytes Greeting(std::uint32_t serverVersion, std::uint32_t protocolVersion, unsigned serverLength,
               unsigned protocolLength)
{
    Bytes bytes = "QSV";
    appendBig16(bytes, serverLength);
    appendLittle32(bytes, serverVersion);
    appendBig16(bytes, protocolLength);
    appendLittle32(bytes, protocolVersion);
    return bytes;
}

Bytes FrameHeader(int type, int id, std::uint32_t length)
{
    Bytes bytes(1, static_cast<char>(id << 2 | type));
    appendLittle32(bytes, length);
    return bytes;
}

Bytes Frame(int type, int id, const Bytes& payload)
{
    return FrameHeader(type, id, static_cast<std::uint32_t>(payload.size())) + payload;
}

Bytes Challenge(const Bytes& prefix, const Bytes& suffix, const Bytes& trailer)
{
    Bytes payload;
    appendBig16(payload, static_cast<unsigned>(prefix.size()));
    payload += prefix;
    appendBig16(payload, static_cast<unsigned>(suffix.size()));
    payload += suffix + trailer;
    return Frame(0, 0, payload);
}

Bytes Md5Of(const Bytes& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    return Bytes(reinterpret_cast<const char*>(digest), length);
}

Bytes Pattern(std::size_t length, unsigned seed)
{
    Bytes bytes(length, '\0');
    std::uint32_t state = seed * 2654435761u + 1;
    for (auto& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

unsigned UnusedLoopbackPort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t length = sizeof addr;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&addr), &length);
    ::close(probe);
    return ntohs(addr.sin_port);
}

AdminSocketPeer::AdminSocketPeer(const char* address, std::string password)
    : m_address(address), m_socket(std::make_unique<TestAdminSocket>(owner))
{
    m_socket->SetPassword(CSecret(password));
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = 0;
    ::inet_pton(AF_INET, address, &addr.sin_addr);
    EXPECT_EQ(::bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_EQ(::listen(m_listener, 1), 0);
    socklen_t length = sizeof addr;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &length);
    m_port = ntohs(addr.sin_port);
}

AdminSocketPeer::~AdminSocketPeer()
{
    m_socket.reset();
    CMessageLoop::ForThread().UnregisterTarget(&owner);
    if (m_server >= 0) {
        ::close(m_server);
    }
    ::close(m_listener);
}

void AdminSocketPeer::Connect()
{
    if (m_serverReceiveBuffer != 0) {
        ::setsockopt(m_listener, SOL_SOCKET, SO_RCVBUF, &m_serverReceiveBuffer, sizeof m_serverReceiveBuffer);
    }
    ASSERT_TRUE(m_socket->Create());
    const bool immediate = m_socket->Connect(m_address.c_str(), m_port);
    ASSERT_TRUE(immediate || WSAGetLastError() == WSAEWOULDBLOCK) << WSAGetLastError();
    m_server = ::accept(m_listener, nullptr, nullptr);
    ASSERT_GE(m_server, 0);
    ::fcntl(m_server, F_SETFL, ::fcntl(m_server, F_GETFL) | O_NONBLOCK);
    ASSERT_TRUE(Pump([this] { return owner.connectedCalls > 0; }));
}

void AdminSocketPeer::ServerSend(const Bytes& bytes)
{
    m_toSend += bytes;
}

void AdminSocketPeer::ServerClose()
{
    m_serverClosing = true;
}

void AdminSocketPeer::serverIo()
{
    if (m_server < 0) {
        return;
    }
    while (!m_toSend.empty()) {
        const ssize_t sent = ::send(m_server, m_toSend.data(), m_toSend.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            break;
        }
        m_toSend.erase(0, static_cast<std::size_t>(sent));
    }
    if (m_toSend.empty() && m_serverClosing) {
        ::close(m_server);
        m_server = -1;
        m_serverClosing = false;
        return;
    }
    if (m_serverReading) {
        char chunk[65536];
        ssize_t got;
        while ((got = ::recv(m_server, chunk, sizeof chunk, 0)) > 0) {
            m_received.append(chunk, static_cast<std::size_t>(got));
        }
    }
}

bool AdminSocketPeer::settled()
{
    if (!m_toSend.empty() || m_serverClosing) {
        return false;
    }
    int waiting = 0;
    const SOCKET handle = m_socket->GetSocketHandle();
    return handle == INVALID_SOCKET || (::ioctl(handle, FIONREAD, &waiting) == 0 && waiting == 0);
}

bool AdminSocketPeer::Pump(const std::function<bool()>& done, int timeoutMs)
{
    CMessageLoop& loop = CMessageLoop::ForThread();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int quietRounds = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        serverIo();
        const int delivered = loop.ProcessEvents(1);
        if (done) {
            if (done()) {
                return true;
            }
            continue;
        }
        // Settled: nothing left to send, nothing unread, and a few rounds without events.
        quietRounds = (settled() && delivered == 0) ? quietRounds + 1 : 0;
        if (quietRounds >= 3) {
            return true;
        }
    }
    return false;
}

bool AdminSocketPeer::WaitUnread(std::size_t n)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        serverIo();
        int waiting = 0;
        if (::ioctl(m_socket->GetSocketHandle(), FIONREAD, &waiting) == 0 &&
            static_cast<std::size_t>(waiting) >= n) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

void AdminSocketPeer::SendByteByByte(const Bytes& bytes)
{
    for (char byte : bytes) {
        ServerSend(Bytes(1, byte));
        Pump();
    }
}

void AdminSocketPeer::LogOn()
{
    Connect();
    ServerSend(Greeting() + Frame(1, 0, ""));
    Pump();
    ASSERT_TRUE(m_socket->IsConnected());
    owner.lines.clear();
    owner.messages.clear();
}

} // namespace admintest
