/*
 * Plays the server end of a login and message exchange over real TCP, so client code can be tested
 * against actual sockets. The constructor opens the listener and starts Serve, which accepts a
 * client, writes greeting and challenge, judges the first message as the login answer and stores
 * the later ones. Meanwhile the test thread may read results, send messages or drop the client;
 * one mutex guards the client descriptor and the stored messages. The settings for refusals and
 * holds are read at the login answer, so set them before the client logs in.
 */
#pragma once
// The server side of the administration protocol on a loopback port chosen by the system, on a
// thread of its own: greeting, MD5 challenge, logged-on reply, then it records every message
// it receives and sends what the test asks for. One connection at a time.

#include "session/MD5.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

// One message with its header byte already split: type is the low two bits, id the five bits above
// them. The payload may contain zero bytes.
struct t_fakemessage
{
    int type;
    int id;
    std::string payload;
};

class FakeAdminServer
{
public:
    explicit FakeAdminServer(std::string password, std::string prefix = "pre", std::string suffix = "suf")
        : m_password(std::move(password)), m_prefix(std::move(prefix)), m_suffix(std::move(suffix))
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(m_listener, 4);
        socklen_t length = sizeof(address);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        // The system picked the port at bind, so it has to be read back. It is set before the
        // thread starts and never changes, so Port needs no lock.
        m_port = ntohs(address.sin_port);
        // Started last, because Serve uses the listener at once. Members declared after m_thread
        // are ready too, since this is the constructor body.
        m_thread = std::thread([this] { Serve(); });
    }

    ~FakeAdminServer()
    {
        // The thread must have ended before the descriptors are closed, or Serve could still be
        // polling them. A refusal hold in progress is slept out first.
        m_stop = true;
        m_thread.join();
        DropClient();
        ::close(m_listener);
    }

    // How a wrong digest is answered: the server's own line first (when set), a hold, then a
    // close, or a reset.
    std::string refusalLine;
    std::atomic<int> holdBeforeRefusalMs{0};
    std::atomic<bool> resetOnRefusal{false};
    // A right digest waits for the logged-on reply while this is set.
    std::atomic<bool> holdLogonReply{false};

    unsigned Port() const { return m_port; }
    int Connections() const { return m_connections; }
    bool LoginAccepted() const { return m_loginAccepted; }
    bool LoginRefused() const { return m_loginRefused; }

    std::vector<t_fakemessage> Received()
    {
        // Copies under the lock, so the caller can walk the result while Serve goes on appending.
        std::lock_guard lock(m_mutex);
        return m_received;
    }

    // Messages of this command ID received since the server started.
    std::vector<std::string> PayloadsOf(int id)
    {
        std::vector<std::string> payloads;
        // Received takes the lock; holding it here as well would deadlock, as std::mutex is not
        // recursive.
        for (const auto& message : Received()) {
            if (message.id == id) {
                payloads.push_back(message.payload);
            }
        }
        return payloads;
    }

    // Frames the payload as header byte, four length bytes with the lowest first, then the data.
    // Type 2 with ID 1 gives the header (1 << 2) | 2 = 6, and 300 payload bytes give the length
    // bytes 2C 01 00 00. Without a client the message is dropped silently.
    void Send(int type, int id, std::string_view payload)
    {
        std::string bytes(1, static_cast<char>((id << 2) | type));
        const auto length = static_cast<std::uint32_t>(payload.size());
        for (int i = 0; i < 4; ++i) {
            bytes += static_cast<char>((length >> (8 * i)) & 0xFF);
        }
        bytes += payload;
        std::lock_guard lock(m_mutex);
        if (m_client >= 0) {
            WriteAll(m_client, bytes);
        }
    }

    // Ends the current connection from the server's side.
    void DropClient()
    {
        std::lock_guard lock(m_mutex);
        if (m_client >= 0) {
            ::shutdown(m_client, SHUT_RDWR);
            ::close(m_client);
            // Sends Serve back to accepting, and makes a second call do nothing.
            m_client = -1;
        }
    }

private:
    // Runs on the server thread without holding the mutex, because Send and DropClient lock it
    // themselves and the test thread must not be blocked during the sleep.
    void Refuse(int client)
    {
        if (!refusalLine.empty()) {
            Send(2, 1, std::string(1, '\x01') + refusalLine);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(holdBeforeRefusalMs));
        if (resetOnRefusal) {
            // Linger switched on with a time of 0 makes close send a reset instead of a normal end
            // of stream.
            const linger abort{1, 0};
            ::setsockopt(client, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
            std::lock_guard lock(m_mutex);
            ::close(m_client);
            m_client = -1;
            return;
        }
        DropClient();
    }

    // Callers hold the mutex, so two messages cannot mix on the stream. A partial send is
    // continued with the rest; MSG_NOSIGNAL makes writing to a closed peer an error, which ends
    // the loop, instead of a SIGPIPE.
    static void WriteAll(int fd, std::string_view bytes)
    {
        while (!bytes.empty()) {
            const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) {
                return;
            }
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }

    std::string Greeting() const
    {
        const unsigned char bytes[15] = {'Q',  'S', 'V', 0,    4,    0x20, 0x33, 0x09,
                                         0x00, 0,   4,   0x00, 0x0B, 0x01, 0x00};
        return std::string(reinterpret_cast<const char*>(bytes), sizeof(bytes));
    }

    // The two text lengths are two bytes with the high byte first, while the message length is
    // four bytes with the low byte first. With "pre" and "suf" the payload is 2 + 3 + 2 + 3 = 10
    // bytes, so the message starts 00 0A 00 00 00, then 00 03.
    std::string Challenge() const
    {
        std::string payload;
        payload += static_cast<char>(m_prefix.size() >> 8);
        payload += static_cast<char>(m_prefix.size() & 0xFF);
        payload += m_prefix;
        payload += static_cast<char>(m_suffix.size() >> 8);
        payload += static_cast<char>(m_suffix.size() & 0xFF);
        payload += m_suffix;
        std::string bytes(1, '\0');
        const auto length = static_cast<std::uint32_t>(payload.size());
        for (int i = 0; i < 4; ++i) {
            bytes += static_cast<char>((length >> (8 * i)) & 0xFF);
        }
        return bytes + payload;
    }

    std::string ExpectedDigest() const
    {
        MD5 md5;
        md5.update(m_prefix);
        md5.update(m_password);
        md5.update(m_suffix);
        md5.finalize();
        const auto digest = md5.raw_digest();
        return std::string(reinterpret_cast<const char*>(digest->data()), digest->size());
    }

    void Serve()
    {
        std::string buffer;
        bool loggedOn = false;
        while (!m_stop) {
            int client;
            {
                std::lock_guard lock(m_mutex);
                client = m_client;
            }
            if (client < 0) {
                pollfd listen{m_listener, POLLIN, 0};
                if (::poll(&listen, 1, 10) <= 0) {
                    continue;
                }
                const int accepted = ::accept(m_listener, nullptr, nullptr);
                if (accepted < 0) {
                    continue;
                }
                std::lock_guard lock(m_mutex);
                m_client = accepted;
                ++m_connections;
                // Leftover bytes and login state belong to the previous connection and would
                // corrupt the parsing of this one.
                buffer.clear();
                loggedOn = false;
                WriteAll(accepted, Greeting() + Challenge());
                continue;
            }
            pollfd in{client, POLLIN, 0};
            if (::poll(&in, 1, 10) <= 0) {
                continue;
            }
            char chunk[4096];
            const ssize_t n = ::recv(client, chunk, sizeof(chunk), MSG_DONTWAIT);
            if (n <= 0) {
                if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                    DropClient();
                }
                continue;
            }
            buffer.append(chunk, static_cast<std::size_t>(n));
            // Five bytes are the header and the length. An incomplete message stays in the buffer
            // until more arrives.
            while (buffer.size() >= 5) {
                std::uint32_t length = 0;
                for (int i = 0; i < 4; ++i) {
                    length |= static_cast<std::uint32_t>(static_cast<unsigned char>(buffer[1 + i]))
                              << (8 * i);
                }
                if (buffer.size() < 5 + length) {
                    break;
                }
                const auto header = static_cast<unsigned char>(buffer[0]);
                t_fakemessage message{header & 3, (header >> 2) & 0x1F, buffer.substr(5, length)};
                buffer.erase(0, 5 + length);
                if (!loggedOn) {
                    // Set for a right or a wrong answer alike: it only means that the login
                    // message has been consumed.
                    loggedOn = true;
                    if (message.id == 0 && message.payload == ExpectedDigest()) {
                        m_loginAccepted = true;
                        // Acceptance is already visible to the test here, before the client gets
                        // its reply. Checking m_stop keeps the destructor from waiting forever.
                        while (holdLogonReply && !m_stop) {
                            std::this_thread::sleep_for(std::chrono::milliseconds(5));
                        }
                        std::lock_guard lock(m_mutex);
                        WriteAll(client, std::string("\x01\0\0\0\0", 5));
                    } else {
                        m_loginRefused = true;
                        Refuse(client);
                        break;
                    }
                    continue;
                }
                std::lock_guard lock(m_mutex);
                m_received.push_back(std::move(message));
            }
        }
    }

    std::string m_password;
    std::string m_prefix;
    std::string m_suffix;
    int m_listener = -1;
    unsigned m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::atomic<bool> m_loginAccepted{false};
    std::atomic<bool> m_loginRefused{false};
    std::mutex m_mutex;
    int m_client = -1;
    std::vector<t_fakemessage> m_received;
};
