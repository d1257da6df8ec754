// The administration connection receiving over loopback (one 16 MiB message; 100,000 small status
// messages), against a plain blocking recv loop reading the same bytes. The big message is
// measured on a connection that has carried one before (its buffer grown) and on a fresh one
// (the first message after logging on), each beside the plain loop on a fresh socket.
#include "platform/MessageLoop.h"
#include "session/AdminSocket.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Measures how quickly CAdminSocket delivers messages sent over loopback, with a bare recv loop as
// the yardstick. Each run opens a listener on a port the system picks, connects a client, and lets
// a writer thread send a prepared stream while the benchmark thread receives. The CAdminSocket
// runs first send a greeting and one empty message and wait for it, so logging on stays outside
// the measurement. CountingOwner tallies what arrives, and its counters end the waits.
constexpr std::size_t kBigPayload = 16 * 1024 * 1024 - 1;
// Serves both as the number of frames in the stream and as the number of messages that ends a
// round, so the two can't drift apart.
constexpr int kSmallCount = 100000;

// Lays out one message: a header byte, the payload length in four bytes with the lowest first,
// then the payload.
std::string frame(int type, int id, const std::string& payload)
{
    // The type takes the low two bits and the id the bits above, so frame(2, 4) starts with 4 * 4
    // + 2 = 18.
    std::string bytes(1, static_cast<char>(id << 2 | type));
    const auto length = static_cast<std::uint32_t>(payload.size());
    for (int i = 0; i < 4; ++i) {
        bytes += static_cast<char>(length >> (8 * i));
    }
    return bytes + payload;
}

std::string greeting()
{
    // The explicit length is needed because the literal holds zero bytes; without it the string
    // would end after "QSV".
    return std::string("QSV\0\x04\x20\x33\x09\x00\0\x04\x00\x0b\x01\x00", 15);
}

std::string bigStream()
{
    // The payload of 16,777,215 bytes plus the 5 header bytes gives a stream of 16,777,220.
    return frame(2, 4, std::string(kBigPayload, 'x'));
}

std::string smallStream()
{
    // The whole stream is assembled up front, so formatting the lines costs nothing in the timed
    // loops. Frames run from 60 bytes for a one-digit number to 64 for a five-digit one.
    std::string stream;
    for (int i = 0; i < kSmallCount; ++i) {
        // A typical log line: type byte and some text.
        stream += frame(2, 1,
                        "\x03"
                        "(000123) 2024-05-01 12:00:00 - user (10.0.0.7)> RETR " +
                            std::to_string(i));
    }
    return stream;
}

// A connected pair of loopback sockets: the first end is returned listening-accepted.
struct LoopbackPair
{
    int server = -1;
    int client = -1;
};

int listenLoopback(unsigned& port)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroing leaves the port at 0, which makes bind choose a free one. The port must therefore be
    // read back with getsockname before a client can connect.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listener, 1);
    socklen_t length = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &length);
    port = ntohs(addr.sin_port);
    return listener;
}

// The kernel completes a loopback connection from the listener's backlog, so this blocking connect
// can return before accept is called and one thread can do both in turn.
int connectLoopback(unsigned port)
{
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    return client;
}

// The plain receive loop the baselines time: reads into `buffer` until `total` bytes came.
std::size_t receiveAll(int fd, std::string& buffer, std::size_t total)
{
    std::size_t received = 0;
    while (received < total) {
        // Every read starts at the front of the buffer and overwrites the last one. Only the byte
        // count matters, so the buffer may be far smaller than the total.
        const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
        // Zero means the peer closed and a negative value is an error; either way the caller gets
        // a short count.
        if (n <= 0) {
            break;
        }
        received += static_cast<std::size_t>(n);
    }
    return received;
}

void sendAll(int fd, const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the data, hence the offset. MSG_NOSIGNAL turns a closed peer
        // into an error return instead of a signal that would end the process.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(n);
    }
}

// Plays both roles the socket needs, owner and target of its notices, and counts replies and
// status messages alike.
class CountingOwner : public CAdminSocketOwner, public IMessageTarget
{
public:
    void ShowStatus(const std::string&, int) override {}
    void ParseReply(int, const unsigned char*, std::size_t length) override { count(length); }
    void ParseStatus(int, const unsigned char*, std::size_t length) override { count(length); }
    void OnAdminInterfaceConnected() override { connected = true; }
    IMessageTarget* AdminSocketNoticeTarget() override { return this; }
    // Any notice counts as a closed connection. The waits test this flag, so they end even when
    // the expected messages can no longer come.
    void OnMessage(unsigned, std::uintptr_t, std::intptr_t) override { closed = true; }

    void count(std::size_t length)
    {
        ++messages;
        bytes += length;
    }

    long messages = 0;
    std::size_t bytes = 0;
    bool connected = false;
    bool closed = false;
};

// Keeps one connection for all iterations, so later rounds run on buffers that earlier ones have
// already grown.
void runAdminSocket(benchmark::State& state, const std::string& stream, long messagesPerRound)
{
    CMessageLoop& loop = CMessageLoop::ForThread();
    CountingOwner owner;
    unsigned port = 0;
    const int listener = listenLoopback(port);
    {
        CAdminSocket socket(owner);
        socket.Create();
        socket.Connect("127.0.0.1", port);
        const int server = ::accept(listener, nullptr, nullptr);
        // The empty frame after the greeting is the message that the next wait counts as the sign
        // of a finished logon.
        sendAll(server, greeting() + frame(1, 0, ""));
        loop.RunUntil([&] { return owner.messages == 1; }, 5000);
        if (!socket.IsConnected()) {
            // An error set before the loop keeps it from running at all, while the cleanup below
            // still happens.
            state.SkipWithError("no login");
        }
        for (auto _ : state) {
            // Must be cleared before the writer starts, or the logon message or the previous round
            // would already satisfy the wait.
            owner.messages = 0;
            // Sending needs its own thread: a stream larger than the socket buffers would block
            // send while nobody reads.
            std::thread writer([&] { sendAll(server, stream); });
            loop.RunUntil([&] { return owner.messages >= messagesPerRound || owner.closed; });
            writer.join();
        }
        if (owner.closed) {
            state.SkipWithError("connection closed");
        }
        ::close(server);
        socket.CloseWithoutNotice();
    }
    // The loop belongs to the thread and outlives this function, so the owner has to be taken out
    // before it goes out of scope.
    loop.UnregisterTarget(&owner);
    ::close(listener);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}

// Every iteration logs a new connection on and times only its first message.
void runAdminSocketFresh(benchmark::State& state, const std::string& stream, std::size_t payload)
{
    CMessageLoop& loop = CMessageLoop::ForThread();
    unsigned port = 0;
    const int listener = listenLoopback(port);
    bool ok = true;
    for (auto _ : state) {
        CountingOwner owner;
        {
            CAdminSocket socket(owner);
            socket.Create();
            socket.Connect("127.0.0.1", port);
            const int server = ::accept(listener, nullptr, nullptr);
            sendAll(server, greeting() + frame(1, 0, ""));
            loop.RunUntil([&] { return owner.messages == 1; }, 5000);
            // Both counters restart after the logon, because the check below expects exactly one
            // message with exactly the payload's bytes.
            owner.messages = 0;
            owner.bytes = 0;
            // Taken before the thread is created, so its start is timed here just as in
            // runPlainRecvFresh; joining it comes after the end time.
            const auto start = std::chrono::steady_clock::now();
            std::thread writer([&] { sendAll(server, stream); });
            loop.RunUntil([&] { return owner.messages >= 1 || owner.closed; }, 10000);
            const auto end = std::chrono::steady_clock::now();
            writer.join();
            state.SetIterationTime(std::chrono::duration<double>(end - start).count());
            // One bad iteration keeps this false for good, and the error is raised after the loop.
            // The byte count excludes the header.
            ok = ok && owner.messages == 1 && owner.bytes == payload && !owner.closed;
            ::close(server);
            socket.CloseWithoutNotice();
        }
        loop.UnregisterTarget(&owner);
    }
    ::close(listener);
    if (!ok) {
        state.SkipWithError("the message did not arrive whole");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}

// The plain loop on a new socket each iteration, timed from the first byte sent.
void runPlainRecvFresh(benchmark::State& state, const std::string& stream, std::size_t readSize)
{
    unsigned port = 0;
    const int listener = listenLoopback(port);
    for (auto _ : state) {
        const int client = connectLoopback(port);
        const int server = ::accept(listener, nullptr, nullptr);
        // Allocated and zeroed before the clock starts, so only the transfer is measured.
        std::string buffer(readSize, '\0');
        const auto start = std::chrono::steady_clock::now();
        std::thread writer([&] { sendAll(server, stream); });
        const std::size_t received = receiveAll(client, buffer, stream.size());
        const auto end = std::chrono::steady_clock::now();
        writer.join();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (received != stream.size()) {
            state.SkipWithError("the plain loop lost bytes");
        }
        ::close(server);
        ::close(client);
    }
    ::close(listener);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}

void runPlainRecv(benchmark::State& state, const std::string& stream, std::size_t readSize)
{
    unsigned port = 0;
    const int listener = listenLoopback(port);
    const int client = connectLoopback(port);
    const int server = ::accept(listener, nullptr, nullptr);
    std::string buffer(readSize, '\0');
    for (auto _ : state) {
        // Starting and joining the writer falls inside the timed loop, as it does in
        // runAdminSocket, so both sides carry the same overhead.
        std::thread writer([&] { sendAll(server, stream); });
        receiveAll(client, buffer, stream.size());
        benchmark::DoNotOptimize(buffer.data());
        writer.join();
    }
    ::close(server);
    ::close(client);
    ::close(listener);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}

void BM_BigMessage_PlainRecv64K(benchmark::State& state)
{
    runPlainRecv(state, bigStream(), 65536);
}
void BM_BigMessage_AdminSocket(benchmark::State& state)
{
    runAdminSocket(state, bigStream(), 1);
}
void BM_FirstBigMessage_PlainRecv64K_FreshSocket(benchmark::State& state)
{
    runPlainRecvFresh(state, bigStream(), 65536);
}
void BM_FirstBigMessage_AdminSocket_FreshConnection(benchmark::State& state)
{
    // Passes the payload size, not the stream size, since the owner is handed lengths without the
    // header.
    runAdminSocketFresh(state, bigStream(), kBigPayload);
}
void BM_SmallMessages_PlainRecv64K(benchmark::State& state)
{
    runPlainRecv(state, smallStream(), 65536);
}
void BM_SmallMessages_PlainRecv4K(benchmark::State& state)
{
    // Same stream with a smaller buffer: one read of 4,096 bytes covers at most about 68 of these
    // frames, so many more system calls are needed.
    runPlainRecv(state, smallStream(), 4096);
}
void BM_SmallMessages_AdminSocket(benchmark::State& state)
{
    runAdminSocket(state, smallStream(), kSmallCount);
}

} // namespace

// Wall time is used because the work is shared with a writer thread and includes waiting, which
// CPU time of this thread would miss.
BENCHMARK(BM_BigMessage_PlainRecv64K)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BigMessage_AdminSocket)->Unit(benchmark::kMillisecond)->UseRealTime();
// Manual time goes with the SetIterationTime calls in the two fresh variants; it leaves connecting
// and logging on out of the result.
BENCHMARK(BM_FirstBigMessage_PlainRecv64K_FreshSocket)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_FirstBigMessage_AdminSocket_FreshConnection)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_SmallMessages_PlainRecv64K)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SmallMessages_PlainRecv4K)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SmallMessages_AdminSocket)->Unit(benchmark::kMillisecond)->UseRealTime();
