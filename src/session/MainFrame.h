#pragma once
// The main window's session control, free of any window system: it owns the settings and the
// one administration connection, drives the connection's life cycle (connect, reconnect,
// disconnect), runs the session commands, dispatches the server's messages and keeps the
// byte counters. It reaches the window only through MainWindowInterface.

#include "platform/MessageLoop.h"
#include "platform/Secret.h"
#include "protocol/AdminProtocol.h"
#include "session/AdminSocketOwner.h"
#include "session/DataDialog.h"
#include "session/SpeedText.h"
#include "ssh/SshTunnel.h"
#include "views/ServerStatus.h"
#include "views/UsersListCtrl.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class CAdminSocket;
class CAskpassServer;
struct t_askpassrequest;
class COptions;
class MainWindowInterface;

class CMainFrame : public CAdminSocketOwner,
                   public CUsersListOwner,
                   public IMessageTarget,
                   public CSshTunnelObserver
{
public:
    // Messages the frame posts to itself, so that the socket is never deleted and no modal
    // dialog is opened from inside a socket callback.
    static constexpr unsigned kDialogReadyNotice = 0x8000;
    static constexpr unsigned kClosedNotice = kAdminSocketClosedNotice;
    static constexpr unsigned kDeleteRetiredSocket = 0x8002;

    static constexpr unsigned kKeepAliveTimer = 7777;
    static constexpr unsigned kSpeedTimer = 7778;
    static constexpr unsigned kReconnectTimer = 7779;
    // Byte counter texts are rewritten at most this often, however fast transfers are reported.
    static constexpr unsigned kCounterTextTimer = 7780;
    static constexpr unsigned kCounterTextMs = 250;
    static constexpr unsigned kKeepAliveMs = 10000;
    static constexpr unsigned kSpeedMs = 1000;
    static constexpr unsigned kReconnectMs = 5000;
    static constexpr int kMaxReconnectAttempts = 15;
    // How long a connection lost through a tunnel waits for ssh's own end, to report its reason.
    static constexpr int kSshEndWaitMs = 100;
    // Refusals of the same saved password in a row after which the retries stop.
    static constexpr int kMaxRefusedLogins = 2;
    // A close this soon after the login answer, without the logged-on reply, is a refusal of the
    // password; a later one (a server that held the connection, then went away) is a lost
    // connection and is retried.
    static constexpr unsigned kRefusalWindowMs = 5000;

    // Server state bits.
    static constexpr std::uint16_t kStateActive = ServerStateBit::Active;
    static constexpr std::uint16_t kStateGoingOfflineNow = ServerStateBit::OfflineNow;
    static constexpr std::uint16_t kStateOfflineAfterUsers = ServerStateBit::OfflineAfterUsers;
    static constexpr std::uint16_t kStateOfflineAfterTransfers = ServerStateBit::OfflineAfterTransfers;
    static constexpr std::uint16_t kStateLocked = ServerStateBit::Locked;

    // Pending exchange bits: the one kind asked for, then how far its exchange has come.
    static constexpr int kPendingUsers = 0x01;
    static constexpr int kPendingGroups = 0x02;
    static constexpr int kPendingSettings = 0x04;
    static constexpr int kPendingDataArrived = 0x08;
    static constexpr int kPendingShowing = 0x10;
    static constexpr int kPendingStages = kPendingDataArrived | kPendingShowing;

    // Takes ownership of the settings. The connection list and the window outlive the frame.
    CMainFrame(std::unique_ptr<COptions> options, CUsersListCtrl& users, MainWindowInterface& window);
    ~CMainFrame() override;
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    // Window creation, after the window parts exist: version line, timers, counters, then
    // connect at once ("Always use last server") or ask with the connect dialog.
    void OnCreate(const std::string& versionLine);
    // Window destruction: saves the list's sort choice and closes without reconnecting.
    void OnDestroy();

    // --- commands ---
    void OnConnectCommand();
    void OnDisconnectCommand();
    void OnActiveCommand();
    void OnLockCommand();
    void OnSettingsCommand();
    void OnUsersCommand();
    void OnGroupsCommand();

    // --- command states ---
    bool HasSocket() const { return m_socket != nullptr; }
    // The server has confirmed the login on the current connection.
    bool IsLoggedOn() const;
    // A state word of the current connection's server has arrived.
    bool IsServerStateKnown() const { return m_stateKnown; }
    // What the state pane, the title and the tray show: connecting until the server's state is
    // known.
    ServerStatusKind StatusKind() const;
    bool IsServerActive() const;
    bool IsServerLocked() const { return (m_serverState & kStateLocked) != 0; }
    std::uint16_t ServerState() const { return m_serverState; }
    int PendingDialog() const { return m_pendingDialog; }
    bool IsReconnectArmed() const { return m_reconnectArmed; }
    // What went wrong with the connection since the last login, for a mark beside the server.
    ServerTrouble ConnectionTrouble() const { return m_trouble; }
    int ReconnectCount() const { return m_reconnectCount; }
    // Connection attempts since the frame was made, the first one included.
    std::uint64_t ConnectionAttempts() const { return m_connectionAttempts; }
    // When the server last sent anything (a reply to the keep-alive at least every 10 s while
    // it answers); the clock's epoch before it ever has.
    CMessageLoop::Clock::time_point LastHeardAt() const { return m_lastHeardAt; }
    std::int64_t BytesSent() const { return m_sent.Total(); }
    std::int64_t BytesReceived() const { return m_received.Total(); }
    COptions& Options() { return *m_options; }
    CAdminSocket* Socket() { return m_socket.get(); }

    // --- sending ---
    // False when there is no socket, when the server has not confirmed the login (only the
    // keep-alive goes out before), when the payload is longer than one message, or when the send
    // lost the connection (the connection is then given up with reconnect).
    bool SendCommand(AdminMessageId id);
    bool SendCommand(AdminMessageId id, const void* data, std::size_t length);

    // The logged-on connection, for a command that asks a question before it is sent: taken
    // before the question, handed to SendOnConnection after the answer. 0 when not logged on.
    using ConnectionTicket = std::uint64_t;
    ConnectionTicket LoggedOnConnection() const;
    // Sends only on the connection of `ticket`, and only while it is logged on. Otherwise nothing
    // is sent and the log says so: "未发送: " + what + the reason. True when sent.
    bool SendOnConnection(ConnectionTicket ticket, AdminMessageId id, const void* data, std::size_t length,
                          const std::string& what);

    // Deletes the socket (without a closed notice), clears the pending exchange, and arms or
    // stops the reconnect.
    void CloseAdminSocket(bool reconnect);

    // Recomputes the notification-area look from the session and the connection list.
    void SetIconStatus() override;

    // --- CAdminSocketOwner ---
    void ShowStatus(const std::string& text, int type) override;
    void ParseReply(int commandId, const unsigned char* payload, std::size_t length) override;
    void ParseStatus(int commandId, const unsigned char* payload, std::size_t length) override;
    void OnAdminInterfaceConnected() override;
    IMessageTarget* AdminSocketNoticeTarget() override { return this; }

    // --- CSshTunnelObserver: the tunnel of the current attempt ---
    void OnSshTunnelReady(unsigned localPort) override;
    void OnSshOutput(const std::string& line) override;
    void OnSshTunnelEnded(const std::string& reason) override;
    // ssh's questions (host keys, pass phrases), through the pass phrase helper.
    std::optional<std::string> AnswerSsh(const t_askpassrequest& request);
    // The tunnel of the current attempt, if it goes through SSH.
    CSshTunnel* Tunnel() { return m_tunnel.get(); }

    // Test seam: the program ssh starts as its pass phrase helper (normally this program).
    void SetAskpassHelperForTesting(std::string path) { m_askpassHelper = std::move(path); }

    // --- IMessageTarget: notices and timers ---
    void OnMessage(unsigned msg, std::uintptr_t wparam, std::intptr_t lparam) override;

    // Test seam: the reconnect delay (5 s normally).
    void SetReconnectDelayForTesting(unsigned ms) { m_reconnectMs = ms; }
    // Test seam: an exchange under way without a server to request it from.
    void SetPendingDialogForTesting(int bits) { m_pendingDialog = bits; }
    // Test seam: how soon after the login answer a close counts as a refusal (5 s normally).
    void SetRefusalWindowForTesting(unsigned ms) { m_refusalWindowMs = ms; }

private:
    // The connect dialog, or the last server at once, when the saved password is to hand.
    void ConnectAtStart();
    void StartConnection(bool reconnecting);
    // Starts the SSH tunnel of the attempt; the socket connects once it is up.
    void StartTunnel();
    // Once per run and saved server: a plain connection beyond this machine is not encrypted.
    void TellIfUnencrypted(const std::string& address, int port);
    void OnClosedNotice();
    void OnDialogReadyNotice();
    void OnReconnectTimer();
    void OnKeepAliveTimer();
    void OnSpeedTimer();
    void AddTransfer(std::uint8_t direction, std::int32_t count);
    void OnCounterTextTimer();
    void ShowCounterTexts();
    bool SendServerState(ConnectionTicket ticket, std::uint16_t state, const std::string& what);
    // Why nothing may be sent on the connection of `ticket`; nullopt when it may.
    std::optional<std::string> WhyNotSendable(ConnectionTicket ticket) const;
    // The close of the current socket, seen at its closed notice, refused the password.
    bool ClosedOnRefusal() const;
    // Notes an error line the server sent between the login answer and the logged-on reply.
    void NoteLoginLine(const std::string& text, int type);
    void RequestExchange(int pending, AdminMessageId command, const std::string& line);
    // The exchange of `kind` (a kind bit) has asked the server and waits for its data.
    bool WaitsForData(int kind) const { return PendingStage(kind) == kind; }
    // The data of `kind` has arrived and its dialog is not shown yet.
    bool WaitsToShow(int kind) const { return PendingStage(kind) == (kind | kPendingDataArrived); }
    int PendingStage(int kind) const { return m_pendingDialog & (kind | kPendingStages); }
    void ReceiveSettings(const unsigned char* payload, std::size_t length);
    void ReceiveAccounts(const unsigned char* payload, std::size_t length);
    // What settings and accounts replies share: a one-byte answer to what we sent, or the block
    // we asked for. Shows the status line; true when `payload` is a block to open.
    bool ReportDataReply(const unsigned char* payload, std::size_t length, const std::string& sentText,
                         const std::string& refusedText, const std::string& receivedText);
    void OpenDataDialog(DataDialogKind kind, const unsigned char* payload, std::size_t length);
    void ShowDataDialog(DataDialogKind kind);
    void ShowLogLine(const unsigned char* payload, std::size_t length);
    // announced: a status message of the server's, not the reply to our own state command.
    void StoreServerState(const unsigned char* payload, std::size_t length, bool announced);
    void ParseUserControl(const unsigned char* payload, std::size_t length);
    void ShowTimestampedLine(const unsigned char* payload, std::size_t length);
    void StopReconnectTimer();
    std::uint32_t TickCount() const;

    std::unique_ptr<COptions> m_options;
    CUsersListCtrl& m_users;
    MainWindowInterface& m_window;
    CMessageLoop& m_loop;

    std::unique_ptr<CAdminSocket> m_socket;
    std::unique_ptr<CSshTunnel> m_tunnel; // lives with m_socket, when through SSH
    std::vector<std::unique_ptr<CSshTunnel>> m_retiredTunnels;
    std::unique_ptr<CAskpassServer> m_askpass;
    std::string m_askpassHelper;
    std::set<std::string> m_toldUnencrypted; // "address:port" told this run
    ConnectionTicket m_socketTicket = 0;     // numbers the connections, for ConnectionTicket
    ConnectionTicket m_lastTicket = 0;
    bool m_stateKnown = false;
    bool m_listKnown = false; // the current connection's full list has arrived
    std::string m_loginLine;  // the server's error line during the login, if any
    // Sockets given up from inside one of their own callbacks, deleted from the next notice.
    std::vector<std::unique_ptr<CAdminSocket>> m_retiredSockets;
    int m_socketCallbackDepth = 0;

    std::uint16_t m_serverState = 0;
    int m_pendingDialog = 0;
    std::unique_ptr<DataDialogInterface> m_dataDialog;
    DataDialogKind m_dataDialogKind = DataDialogKind::Settings;

    bool m_reconnectArmed = false;
    ServerTrouble m_trouble = ServerTrouble::None;
    int m_reconnectCount = 0;
    std::uint64_t m_connectionAttempts = 0;
    CMessageLoop::Clock::time_point m_lastHeardAt;
    int m_refusedLogins = 0;
    CSecret m_attemptPassword; // the password of the latest attempt
    unsigned m_reconnectMs = kReconnectMs;
    unsigned m_refusalWindowMs = kRefusalWindowMs;

    CTransferMeter m_sent;
    CTransferMeter m_received;
    std::uint32_t m_lastTick = 0;
    // Which counter panes lag behind their totals, and whether the rewrite timer runs.
    bool m_receivedTextStale = false;
    bool m_sentTextStale = false;
    bool m_counterTimerArmed = false;
    bool m_destroyed = false;
};
