/*
 * Holds both ends of the askpass exchange. The server listens on a socket in a fresh directory and
 * hands its path and a token to ssh through the environment, so Start must have succeeded before
 * SshEnvironment is called. The helper, started by ssh, picks these up, sends its request, ends
 * its writing and waits for the answer to print. Each side reads until the other ends writing, so
 * a missing shutdown or close would leave the peer waiting.
 */
#include "ssh/AskpassServer.h"

#include "platform/MessageLoop.h"
#include "platform/Translate.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Kept short because the request is read inside the event loop's callback, and the loop stands
// still during the wait.
constexpr int kRequestWaitMs = 2000;

// Returns 16 random bytes as 32 hex digits, or an empty string on failure, which Start treats as
// an error.
std::string RandomToken()
{
    unsigned char bytes[16];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        // getrandom may be interrupted or deliver fewer bytes than asked, so the loop goes on from
        // what it already has.
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno != EINTR) {
            return {};
        }
        got += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    static const char kHex[] = "0123456789abcdef";
    std::string token;
    for (unsigned char b : bytes) {
        token += kHex[b >> 4];
        token += kHex[b & 15];
    }
    return token;
}

// Collects the differences of all characters instead of stopping at the first, so the time taken
// does not tell how much of a token matched.
bool TokensEqual(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return diff == 0;
}

// Reads until the peer ends writing, up to `limit` bytes and `ms` milliseconds.
std::optional<std::string> ReadAll(int fd, std::size_t limit, int ms)
{
    std::string bytes;
    char buffer[4096];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        // A negative `ms` waits without limit, as the helper does for its answer; a result of 0 is
        // a timeout and gives nullopt like an error.
        const int ready = ::poll(&p, 1, ms);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return std::nullopt;
        }
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            return bytes;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
        // Checked after each chunk, so no more than `limit` plus one buffer is ever held; too much
        // data yields nullopt, not a cut text.
        if (bytes.size() > limit) {
            return std::nullopt;
        }
    }
}

bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // With MSG_NOSIGNAL a peer that has gone away makes send fail; otherwise SIGPIPE would by
        // default end the whole process.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Picks the parent of the socket directory: the user's runtime directory if it is an absolute path
// to a directory we own, else /tmp. The length limit keeps the socket path within sun_path, which
// has 108 bytes on Linux: 59 characters, 23 for the directory name and 7 for "/socket" make 89.
std::string PrivateBase()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st
    {
    };
    if (runtime != nullptr && *runtime == '/' && ::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) &&
        st.st_uid == ::getuid() && std::strlen(runtime) < 60) {
        return runtime;
    }
    return "/tmp";
}

} // namespace

CAskpassServer::CAskpassServer(Handler handler) : m_handler(std::move(handler)) {}

// Clearing the shared flag first tells answers still waiting in the loop that the object is gone.
CAskpassServer::~CAskpassServer()
{
    *m_alive = false;
    if (m_listen >= 0) {
        // Stop watching before closing, because the descriptor number may be reused at once.
        CMessageLoop::ForThread().UnwatchDescriptor(m_listen);
        ::close(m_listen);
    }
    // The socket file has to go before the directory, since rmdir removes only empty directories.
    if (!m_socketPath.empty()) {
        ::unlink(m_socketPath.c_str());
    }
    if (!m_directory.empty()) {
        ::rmdir(m_directory.c_str());
    }
}

bool CAskpassServer::Start(std::string& error)
{
    m_token = RandomToken();
    std::string pattern = PrivateBase() + "/quarrow-askpass-XXXXXX";
    // mkdtemp replaces the X's in `pattern` itself and creates the directory with access for its
    // owner only.
    if (m_token.empty() || ::mkdtemp(pattern.data()) == nullptr) {
        error = FillText(Translate("ssh", "无法为 SSH 密码询问建立目录: %1"), {std::strerror(errno)});
        return false;
    }
    m_directory = pattern;
    const std::string path = m_directory + "/socket";
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    m_listen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(m_listen, 4) != 0) {
        error = FillText(Translate("ssh", "无法为 SSH 密码询问建立套接字: %1"), {std::strerror(errno)});
        return false;
    }
    // Set only once the socket listens, so the destructor does not unlink a path that was never
    // announced.
    m_socketPath = path;
    CMessageLoop::ForThread().WatchDescriptor(m_listen, EPOLLIN, [this](std::uint32_t) { OnAcceptReady(); });
    return true;
}

std::vector<std::string> CAskpassServer::SshEnvironment(const std::string& helper) const
{
    return {"SSH_ASKPASS=" + helper, "SSH_ASKPASS_REQUIRE=force",
            std::string(kAskpassSocketVariable) + "=" + m_socketPath,
            std::string(kAskpassTokenVariable) + "=" + m_token};
}

void CAskpassServer::OnAcceptReady()
{
    const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    // The listening socket is non-blocking, so a connection that has vanished meanwhile ends up
    // here instead of stalling the loop.
    if (fd < 0) {
        return;
    }
    ucred peer{};
    socklen_t length = sizeof peer;
    std::optional<t_askpassrequest> request;
    // The peer's user comes from the kernel, not from the message, and is checked before any byte
    // is read.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid()) {
        if (const auto bytes = ReadAll(fd, kMaxAskpassRequestBytes, kRequestWaitMs)) {
            request = ParseAskpassRequest(*bytes);
        }
    }
    if (!request || !TokensEqual(request->token, m_token)) {
        ::close(fd);
        return;
    }
    // The answer may open a dialog with a loop of its own: not from inside this callback.
    CMessageLoop::ForThread().PostTask([this, alive = m_alive, fd, request = std::move(*request)] {
        // The task may run after the server's destruction. It holds its own share of the flag, so
        // it can look before touching `this`, and it owns `fd`, which it must close on this path
        // too.
        if (!*alive) {
            ::close(fd);
            return;
        }
        Answer(fd, request);
    });
}

// The helper stays blocked while the handler runs, however long that takes. Closing `fd` at the
// end completes its read, and a refusal is sent as "no\n".
void CAskpassServer::Answer(int fd, const t_askpassrequest& request)
{
    std::optional<std::string> answer = m_handler(request);
    WriteAll(fd, BuildAskpassAnswer(answer));
    if (answer) {
        std::fill(answer->begin(), answer->end(), '\0');
    }
    ::close(fd);
}

std::string OwnProgramPath()
{
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    // An empty string means that the link could not be read.
    return error ? std::string() : path.string();
}

bool IsAskpassHelperCall()
{
    return std::getenv(kAskpassSocketVariable) != nullptr && std::getenv(kAskpassTokenVariable) != nullptr;
}

// Returns 0 only when there was a positive answer and the output was flushed. A refusal, a missing
// variable and a failed connection all give 1.
int RunAskpassHelper(int argc, char** argv)
{
    const char* socketPath = std::getenv(kAskpassSocketVariable);
    const char* token = std::getenv(kAskpassTokenVariable);
    const char* hint = std::getenv("SSH_ASKPASS_PROMPT");
    if (socketPath == nullptr || token == nullptr) {
        return 1;
    }
    // ssh passes the prompt as the first argument; a missing prompt or hint is sent as empty text.
    const t_askpassrequest request{token, hint != nullptr ? hint : "", argc > 1 ? argv[1] : ""};
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socketPath);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
        !WriteAll(fd, BuildAskpassRequest(request)) || ::shutdown(fd, SHUT_WR) != 0) {
        std::fprintf(stderr, "quarrow askpass: %s\n", std::strerror(errno));
        return 1;
    }
    // No time limit: the administrator may take a while to answer.
    const auto bytes = ReadAll(fd, kMaxAskpassAnswerBytes + 4, -1);
    ::close(fd);
    const std::optional<std::string> answer = bytes ? ParseAskpassAnswer(*bytes) : std::nullopt;
    if (!answer) {
        return 1;
    }
    // For Confirm the exit status alone is the answer, so nothing is printed. Other kinds print
    // the text as one line.
    if (ClassifyAskpassPrompt(request.prompt, request.hint) != AskpassKind::Confirm) {
        std::fwrite(answer->data(), 1, answer->size(), stdout);
        std::fputc('\n', stdout);
    }
    // stdout is buffered, so a write error may show up only in the flush; it must not pass as
    // success.
    return std::fflush(stdout) == 0 ? 0 : 1;
}
