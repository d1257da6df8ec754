/*
 * Checks how the main frame makes, loses, retries and replaces its server connection. Small
 * loopback helpers produce the failures: a port that refuses, a server that hangs up before the
 * greeting, and a listener that leaves a connect pending. FakeAdminServer covers the cases that
 * get as far as the login. Most tests save a server, start the frame with OnCreate, run the
 * message loop until a condition holds, then compare the window's lines and the server's counters.
 * Where something must not happen, the loop runs a little longer to give it the chance.
 */
#include "FakeSession.h"
#include "session/AdminSocket.h"

#include <atomic>
#include <gtest/gtest.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <thread>

namespace {

// Address and port go in network byte order. Port 0 asks the system for a free one at bind.
sockaddr_in Loopback(unsigned port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    return address;
}

// A socket bound to a free loopback port, not listening yet.
int BoundSocket(unsigned& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    // Handed back through the parameter, because the system chose the port only at bind.
    port = ntohs(address.sin_port);
    return fd;
}

// The caller owns the returned descriptor and has to close it; port receives the chosen number.
int ListeningSocket(int backlog, unsigned& port)
{
    const int fd = BoundSocket(port);
    ::listen(fd, backlog);
    return fd;
}

// A loopback port that refuses connections: bound, never listening.
class RefusingPort
{
public:
    RefusingPort() : m_fd(BoundSocket(m_port)) {}
    // The socket stays open for the whole test, so that no other program can take the port and
    // start listening on it.
    ~RefusingPort() { ::close(m_fd); }
    unsigned Port() const { return m_port; }

private:
    // Must stay declared before m_fd: members are initialised in this order, and BoundSocket
    // writes the port while m_fd is being initialised. The other way round, the 0 here would
    // overwrite it.
    unsigned m_port = 0;
    int m_fd;
};

// A loopback server that accepts each connection and closes it at once, before any greeting.
class DroppingServer
{
public:
    DroppingServer()
    {
        m_fd = ListeningSocket(8, m_port);
        // The port is already known and the socket listening, so a client may connect as soon as
        // the constructor returns. The 10 ms poll lets the loop notice m_stop without a
        // connection.
        m_thread = std::thread([this] {
            while (!m_stop) {
                pollfd listen{m_fd, POLLIN, 0};
                if (::poll(&listen, 1, 10) > 0) {
                    const int client = ::accept(m_fd, nullptr, nullptr);
                    if (client >= 0) {
                        ::close(client);
                        ++m_connections;
                    }
                }
            }
        });
    }
    ~DroppingServer()
    {
        // Stop and join come before the close, so the thread never polls a descriptor that is
        // gone.
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    unsigned Port() const { return m_port; }
    int Connections() const { return m_connections; }

private:
    int m_fd;
    unsigned m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
};

// A listener whose one-place accept queue is already taken: a further connect stays pending
// (its handshake is not answered) until the queue is emptied.
class FullBacklog
{
public:
    FullBacklog()
    {
        // On Linux a backlog of 0 still leaves room for one finished connection, which the filler
        // then takes.
        m_fd = ListeningSocket(0, m_port);
        m_filler = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = Loopback(m_port);
        ::connect(m_filler, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    }
    ~FullBacklog()
    {
        // m_accepted is still -1 when AcceptNext was not called or got no connection, hence the
        // check.
        for (int fd : {m_filler, m_accepted, m_fd}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    unsigned Port() const { return m_port; }
    // Frees the queue by taking the filler, then takes the next connection once it arrives.
    bool AcceptNext(int timeoutMs)
    {
        ::close(::accept(m_fd, nullptr, nullptr));
        // The waiting client gets through only when its system repeats the connection request,
        // which can take a second or more, so the timeout must be generous.
        pollfd listen{m_fd, POLLIN, 0};
        if (::poll(&listen, 1, timeoutMs) <= 0) {
            return false;
        }
        m_accepted = ::accept(m_fd, nullptr, nullptr);
        return m_accepted >= 0;
    }
    // What the accepted connection has sent within the time.
    std::string Read(int timeoutMs)
    {
        std::string bytes;
        pollfd in{m_accepted, POLLIN, 0};
        // The time applies to each wait, not to the whole read: reading ends after a silence of
        // timeoutMs, or when the peer closes.
        while (::poll(&in, 1, timeoutMs) > 0) {
            char chunk[256];
            const ssize_t n = ::recv(m_accepted, chunk, sizeof(chunk), 0);
            if (n <= 0) {
                break;
            }
            bytes.append(chunk, static_cast<std::size_t>(n));
        }
        return bytes;
    }

private:
    int m_fd;
    unsigned m_port = 0;
    int m_filler = -1;
    int m_accepted = -1;
};

} // namespace

// A refused port says why after the fixed text.
const std::string kRefused =
    "错误，无法连接到服务器: 服务器拒绝了连接，该端口上没有服务在监听 (WSAECONNREFUSED)";

using ConnectionFixture = SessionFixture;

TEST_F(ConnectionFixture, UnreachableServerIsGivenUpAfterTheFifteenthAttempt)
{
    RefusingPort refusing;
    SaveServer(refusing.Port(), "pw");
    // Shortens only the real wait; the log line expected below still speaks of 5 seconds.
    frame->SetReconnectDelayForTesting(1);
    frame->OnCreate("v");
    ASSERT_TRUE(Pump([&] { return window.Count(kRefused) == 15 && !frame->HasSocket(); }, 20000));
    // Time for a sixteenth attempt to show up, if there were one.
    PumpFor(100);
    EXPECT_EQ(window.Count(kRefused), 15);
    // The first attempt is no retry, so 15 failures go with 14 retry announcements and 14
    // reconnect lines.
    EXPECT_EQ(window.Count("在 5 秒后尝试重新连接"), 14);
    EXPECT_EQ(window.Count("正在连接到服务器..."), 1);
    EXPECT_EQ(window.Count("正在重新连接到服务器..."), 14);
    EXPECT_FALSE(frame->IsReconnectArmed());
    // Giving up also clears the count.
    EXPECT_EQ(frame->ReconnectCount(), 0);
    // Each attempt reports the failure, then the retry.
    const std::vector<t_fakeline> firstAttempt = {{"v", 0},
                                                  {"正在连接到服务器...", 0},
                                                  {kRefused, 1},
                                                  {"在 5 秒后尝试重新连接", 0},
                                                  {"正在重新连接到服务器...", 0}};
    EXPECT_EQ(std::vector<t_fakeline>(window.lines.begin(), window.lines.begin() + 5), firstAttempt);
}

TEST_F(ConnectionFixture, ServerThatDropsEveryConnectionBeforeLoginIsRetriedWithoutEnd)
{
    // The count is reset whenever the TCP connection comes up, so it never reaches the limit.
    DroppingServer server;
    SaveServer(server.Port(), "pw");
    frame->SetReconnectDelayForTesting(1);
    frame->OnCreate("v");
    // 17 connections are more than the 15 attempts after which an unreachable server is given up.
    ASSERT_TRUE(Pump([&] { return server.Connections() >= 17; }, 20000));
    // May be 1 when the loop stops between a retry and its connection coming up.
    EXPECT_LE(frame->ReconnectCount(), 1);
}

TEST_F(ConnectionFixture, PasswordRefusedTwiceStopsTheRetriesAndAsksForIt)
{
    FakeAdminServer server("right");
    SaveServer(server.Port(), "wrong");
    frame->SetReconnectDelayForTesting(1);
    std::optional<CConnectDialog::Field> focus;
    int connectionsBeforeDialog = 0;
    // Runs while the dialog is open, so it captures the connection count and the focus at that
    // moment. Confirm returns a problem or nothing, so its negation means that OK succeeded.
    window.connectDialog = [&](CConnectDialog& dialog) {
        focus = dialog.initialFocus;
        connectionsBeforeDialog = server.Connections();
        dialog.fields.password = "right";
        return !dialog.Confirm();
    };
    frame->OnCreate("v");
    ASSERT_TRUE(Pump([&] { return window.connectDialogRuns == 1; }, 10000));
    // The first attempt and one retry, both refused.
    EXPECT_EQ(connectionsBeforeDialog, 2);
    EXPECT_EQ(focus, CConnectDialog::Field::Password);
    EXPECT_EQ(window.Count("在 5 秒后尝试重新连接"), 1) << "the first refusal is retried";
    EXPECT_TRUE(window.Has("错误: 服务器拒绝了管理密码，已停止重新连接。请输入正确的密码。", 1));
    // The dialog's OK connects with the password typed into it.
    ASSERT_TRUE(Pump([&] { return server.LoginAccepted() && frame->IsLoggedOn(); }));
    // Two refused connections and the one with the right password.
    EXPECT_EQ(server.Connections(), 3);
    EXPECT_EQ(options->GetOptionText(COptions::LastServerPassword), "right");
}

TEST_F(ConnectionFixture, CancellingTheRefusedPasswordDialogLeavesNoConnection)
{
    FakeAdminServer server("right");
    SaveServer(server.Port(), "wrong");
    frame->SetReconnectDelayForTesting(1);
    window.connectDialog = [](CConnectDialog&) { return false; };
    frame->OnCreate("v");
    ASSERT_TRUE(Pump([&] { return window.connectDialogRuns == 1; }, 10000));
    // Gives an unwanted reconnect time to appear before the checks.
    PumpFor(50);
    EXPECT_FALSE(frame->HasSocket());
    EXPECT_FALSE(frame->IsReconnectArmed());
    EXPECT_EQ(server.Connections(), 2);
}

TEST_F(ConnectionFixture, DisconnectStopsAnArmedReconnect)
{
    RefusingPort refusing;
    SaveServer(refusing.Port(), "pw");
    // The delay is not shortened yet, so that the reconnect is still waiting when the disconnect
    // command comes.
    frame->OnCreate("v");
    ASSERT_TRUE(Pump([&] { return frame->IsReconnectArmed(); }));
    frame->OnDisconnectCommand();
    EXPECT_FALSE(frame->IsReconnectArmed());
    frame->SetReconnectDelayForTesting(1);
    PumpFor(50);
    EXPECT_EQ(window.Count("正在重新连接到服务器..."), 0);
}

TEST_F(ConnectionFixture, ConnectCommandStopsAnArmedReconnectEvenWhenCancelled)
{
    RefusingPort refusing;
    SaveServer(refusing.Port(), "pw");
    frame->OnCreate("v");
    ASSERT_TRUE(Pump([&] { return frame->IsReconnectArmed(); }));
    window.connectDialog = [](CConnectDialog&) { return false; };
    frame->OnConnectCommand();
    EXPECT_FALSE(frame->IsReconnectArmed());
    EXPECT_TRUE(window.questions.empty()); // no socket, so nothing to confirm
}

TEST_F(ConnectionFixture, ConnectCommandAsksBeforeReplacingAConnection)
{
    FakeAdminServer server("pw");
    LogOn(server, "pw");
    // Kept to prove by address that answering No leaves the very same socket in place.
    CAdminSocket* const current = frame->Socket();
    // OK without touching the fields, so the values saved by LogOn are used again.
    window.connectDialog = [](CConnectDialog&) { return true; };
    window.answers = {false};
    frame->OnConnectCommand();
    EXPECT_EQ(window.questions, std::vector<std::string>{"你真的想要关闭当前连接吗?"});
    // The question comes before the dialog; after a No the dialog is not even opened.
    EXPECT_EQ(window.connectDialogRuns, 0);
    EXPECT_EQ(frame->Socket(), current);

    window.answers = {true};
    frame->OnConnectCommand();
    EXPECT_EQ(window.connectDialogRuns, 1);
    EXPECT_TRUE(window.Has("与服务器的连接被关闭。", 1));
    // A close asked for by the user must not start the retry that a close by the server does.
    EXPECT_FALSE(frame->IsReconnectArmed());
    ASSERT_TRUE(Pump([&] { return frame->IsLoggedOn() && server.Connections() == 2; }));
}

TEST_F(ConnectionFixture, ServerClosingArmsTheReconnect)
{
    FakeAdminServer server("pw");
    LogOn(server, "pw");
    server.DropClient();
    ASSERT_TRUE(Pump([&] { return frame->IsReconnectArmed(); }));
    EXPECT_FALSE(frame->HasSocket());
    EXPECT_TRUE(window.Has("与服务器的连接被关闭。", 1));
    // The retry is announced after the closed line, so it has to be the last one.
    EXPECT_EQ(window.lines.back(), (t_fakeline{"在 5 秒后尝试重新连接", 0}));
    EXPECT_EQ(window.trayLooks.back(), ComputeTrayLook(false, frame->ServerState(), false));
}

TEST_F(ConnectionFixture, StaleClosedNoticeLeavesTheNewConnectionAlone)
{
    FakeAdminServer server("pw");
    LogOn(server, "pw");
    // The old connection closes itself; before its notice is handled the user connects anew.
    frame->Socket()->Close();
    window.connectDialog = [](CConnectDialog&) { return true; };
    window.answers = {true};
    frame->OnConnectCommand();
    CAdminSocket* const fresh = frame->Socket();
    ASSERT_NE(fresh, nullptr);
    // Proves that the old socket's notice is still queued. Without it the test would pass without
    // ever meeting the stale case.
    ASSERT_TRUE(CMessageLoop::ForThread().HasMessage(frame.get(), CMainFrame::kClosedNotice));
    ASSERT_TRUE(Pump([&] { return frame->IsLoggedOn() && server.Connections() == 2; }));
    // Had the stale notice been taken for the new socket, the socket would be gone and a reconnect
    // armed.
    EXPECT_EQ(frame->Socket(), fresh);
    EXPECT_FALSE(frame->IsReconnectArmed());
    EXPECT_EQ(window.Count("在 5 秒后尝试重新连接"), 0);
}

TEST_F(ConnectionFixture, KeepAliveGoesOutWhileASocketExists)
{
    FakeAdminServer server("pw");
    LogOn(server, "pw");
    // The timer message is delivered by hand, so the test need not wait for the real interval.
    frame->OnMessage(WM_TIMER, CMainFrame::kKeepAliveTimer, 0);
    ASSERT_TRUE(Pump([&] { return server.PayloadsOf(8).size() == 1; }));
    EXPECT_EQ(window.trayRefreshes, 1);
    frame->OnDisconnectCommand();
    frame->OnMessage(WM_TIMER, CMainFrame::kKeepAliveTimer, 0);
    // The tray icon is refreshed on each tick, with or without a socket; only the sending depends
    // on the connection.
    EXPECT_EQ(window.trayRefreshes, 2);
    EXPECT_FALSE(frame->SendCommand(AdminMessageId::KeepAlive));
}

TEST_F(ConnectionFixture, KeepAliveWaitsUntilThePendingConnectHasEnded)
{
    FullBacklog server;
    SaveServer(server.Port(), "pw");
    frame->OnCreate("v");
    // Lets the connect begin; it cannot finish, because the accept queue is full.
    PumpFor(50);
    ASSERT_TRUE(frame->HasSocket());
    ASSERT_FALSE(frame->Socket()->IsTcpConnected()) << "the connect is still pending";
    frame->OnMessage(WM_TIMER, CMainFrame::kKeepAliveTimer, 0);
    // The tick was handled, as the refresh shows, but its keep-alive must be neither sent nor
    // saved up for later.
    EXPECT_EQ(window.trayRefreshes, 1);

    ASSERT_TRUE(server.AcceptNext(5000));
    ASSERT_TRUE(Pump([&] { return window.Count("已连接，正在等待验证") == 1; }));
    // Nothing may go out before the server's greeting has been answered.
    EXPECT_EQ(server.Read(200), "");
    ASSERT_TRUE(frame->Socket()->IsTcpConnected());
    frame->OnMessage(WM_TIMER, CMainFrame::kKeepAliveTimer, 0);
    // The header is 8 << 2 = 0x20 for ID 8 with type 0, followed by four zero length bytes. The
    // explicit size 5 keeps those zeros in the string.
    EXPECT_EQ(server.Read(200), std::string("\x20\0\0\0\0", 5)) << "once connected it is sent";
}
