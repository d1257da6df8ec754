#pragma once
// The receive side of the administration connection without the socket: the receive buffer, the
// connection state, the greeting check, the login challenge and the cutting of messages. The
// socket reads into WritableSpace(), calls Commit() and ParseAll(); the fuzz target feeds bytes
// through Feed() in the same way.

#include "platform/Secret.h"
#include "protocol/AdminProtocol.h"
#include "session/MD5.h"

#include <cstddef>
#include <memory>
#include <string>

class CAdminSocketParser
{
public:
    enum State { NotConnected = 0, AwaitingHandshake = 1, AwaitingLogin = 2, LoggedOn = 3 };

    // Actions the parser asks of the connection it serves.
    class Host
    {
    public:
        virtual void Report(const std::string& text, int type) = 0;
        // Report the text as an error line and close the connection (which sets NotConnected).
        virtual void Fail(const std::string& text) = 0;
        // A complete message of command type 1 or 2; the payload is valid during the call only.
        virtual void Deliver(AdminMessageType type, int commandId, const unsigned char* payload,
                             std::size_t length) = 0;
        // Send the 16-byte answer to the login challenge.
        virtual void SendLoginResponse(const MD5::Digest& digest) = 0;

    protected:
        ~Host() = default;
    };

    static constexpr std::size_t kInitialCapacity = 4096;
    static constexpr std::size_t kMinimumFree = 1024;
    static constexpr std::uint32_t kMaxPayload = kAdminMaxPayload;
    static constexpr std::uint32_t kInterfaceVersion = kAdminInterfaceVersion;
    static constexpr std::uint32_t kProtocolVersion = kAdminProtocolVersion;
    static constexpr std::size_t kGreetingSize = kAdminGreetingSize;
    static constexpr std::size_t kHeaderSize = kAdminHeaderSize;

    explicit CAdminSocketParser(Host& host);

    State GetState() const { return m_state; }
    void SetState(State state) { m_state = state; }
    void SetPassword(CSecret password) { m_password = std::move(password); }

    // Where the next read may write, and how many bytes fit there.
    unsigned char* WritableSpace() { return m_buffer.get() + m_count; }
    std::size_t WritableSize() const { return m_capacity - m_count; }
    // Takes n freshly read bytes into account.
    void Commit(std::size_t n);
    // Handles every complete unit in the buffer, moves the rest to its front, and makes room
    // for the rest: the whole of a message whose header is in, or more when little is left.
    void ParseAll();
    // Commit and ParseAll of a copy of the bytes, as many rounds as the buffer needs.
    void Feed(const unsigned char* data, std::size_t length);

    std::size_t BufferedBytes() const { return m_count - m_start; }
    std::size_t Capacity() const { return m_capacity; }

private:
    // One step: true when a unit was consumed and parsing may go on.
    bool ParseRecvBuffer();
    bool ParseHandshake();
    bool ParseLogin();
    bool ParseLoggedOn();
    bool AnswerChallenge(const unsigned char* payload, std::uint32_t length);
    // MD5 of the challenge's prefix, the password and its suffix. Kept out of line, so that its
    // frame (which held the password) lies below the caller's and can be wiped.
    __attribute__((noinline)) MD5::Digest LoginDigest(const unsigned char* payload, std::size_t prefixLength,
                                                      std::size_t suffixLength) const;
    void Consume(std::size_t n) { m_start += n; }
    void Grow(std::size_t capacity);
    bool FailWith(const std::string& text);

    Host& m_host;
    State m_state = NotConnected;
    CSecret m_password;
    std::unique_ptr<unsigned char[]> m_buffer;
    std::size_t m_capacity = kInitialCapacity;
    std::size_t m_start = 0;   // first unconsumed byte
    std::size_t m_count = 0;   // end of the valid bytes
    std::size_t m_awaited = 0; // size of the message being waited for, when its header is in
    bool m_versionWarned = false;
};
