/*
 * Keeps a simulated FTP server running and lets connected administration interfaces watch and
 * control it. One thread's message loop drives it: a timer tick advances the simulator, whose sink
 * callbacks turn into broadcasts, and OnCommand hands an interface's request to its handler. Both
 * paths queue their output and finish with FlushAll. The simulator works from what it was last
 * given, so a change to the state word or the user limit needs UpdatePolicy and a change to the
 * accounts needs SetAccounts. Closed connections stay in m_connections until a posted message
 * reaps them, since a close can be reported while that list is being walked.
 */
#include "StandinServer.h"

#include "AtomicFile.h"
#include "StateFile.h"
#include "StatusPayloads.h"
#include "UserControlEncoder.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <ctime>
#include <iostream>

namespace {

constexpr unsigned kTickTimer = 1;
constexpr unsigned kTickMs = 10;
// Private messages start at WM_USER, so this one cannot be confused with WM_TIMER in OnMessage.
constexpr unsigned kReapMessage = WM_USER + 1;
// An interface that stops reading is dropped before it costs the stand-in unbounded memory.
constexpr std::size_t kMaxBacklog = 256u << 20;

SimulationRates RatesFrom(const StandinOptions& o)
{
    SimulationRates rates;
    rates.sessionsPerSecond = o.sessionsPerSecond;
    rates.sessionSeconds = o.sessionSeconds;
    rates.maxSessions = o.maxSessions;
    rates.logLinesPerSecond = o.logLinesPerSecond;
    // Dividing by 1000.0 keeps the fraction: 250 ms becomes 0.25 s, where an integer division
    // would give 0.
    rates.progressIntervalSeconds = o.progressIntervalMs / 1000.0;
    rates.idle = o.idleSessions;
    return rates;
}

// A nonzero seed is used as it is, so a run can be repeated; 0 takes the low 32 bits of the
// clock's tick count instead, which differ from run to run.
std::uint32_t SeedFrom(const StandinOptions& o)
{
    if (o.seed != 0) {
        return o.seed;
    }
    return static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// The steady clock keeps the simulation even when the system time is changed. Its origin is
// arbitrary, so only differences between two results mean anything.
double SecondsNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Reads from the highest byte down, so 2C 01 00 00 gives 300 on a host of either byte order. There
// is no bounds check: the caller must know that four bytes exist from `at` on. The cast to
// unsigned char stops a byte of 0x80 or more from being sign-extended over the bits already
// gathered.
std::int32_t ReadLE32(const std::string& bytes, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return static_cast<std::int32_t>(v);
}

} // namespace

// The simulator receives *this as its sink before the connection list is constructed, because
// members are built in the order of their declaration. Accounts and policy are therefore handed
// over in the body, when a callback would find every member ready.
StandinServer::StandinServer(const StandinOptions& options, PasswordSource password, ServerData data)
    : m_options(options), m_password(std::move(password)), m_data(std::move(data)),
      m_simulator(RatesFrom(options), SeedFrom(options), *this), m_listener(*this)
{
    m_simulator.SetAccounts(m_data.SimAccounts());
    UpdatePolicy();
}

// The loop's timer and a posted reap message both carry this pointer, so the server takes itself
// off the loop. ForThread gives the calling thread's loop, which means that destruction belongs on
// the thread that called Start.
StandinServer::~StandinServer()
{
    CMessageLoop::ForThread().UnregisterTarget(this);
}

// The timer is set as the last step, so a failed Start leaves no ticks running.
bool StandinServer::Start(std::string& error)
{
    auto fail = [&](int code) {
        error = "cannot listen on " + m_options.address + ":" + std::to_string(m_options.port) + ": " +
                (code == WSAEADDRINUSE ? std::string("the port is in use") : SocketErrorName(code));
        return false;
    };
    // Address reuse is set on every listener, also one on a port the system picks: connections it
    // accepted linger after it ends and would otherwise keep a restart off the same port.
    SOCKET handle = SockSocket(AF_INET, SOCK_STREAM, 0);
    if (handle == INVALID_SOCKET) {
        return fail(WSAGetLastError());
    }
    const int one = 1;
    SockSetSockOpt(handle, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(m_options.port));
    ParseIPv4Literal(m_options.address.c_str(), &address.sin_addr);
    if (SockBind(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // The code is saved first because closing the socket may replace the last error.
        const int code = WSAGetLastError();
        SockClose(handle);
        return fail(code);
    }
    if (!m_listener.Attach(handle, FD_ACCEPT) || !m_listener.Listen(64)) {
        return fail(WSAGetLastError());
    }
    // With port 0 the system picks the port, so the number is read back from the socket instead of
    // being copied from the options.
    std::string boundAddress;
    if (!m_listener.GetSockName(boundAddress, m_port)) {
        error = "cannot read the listening port: " + SocketErrorName(WSAGetLastError());
        return false;
    }
    CMessageLoop::ForThread().SetTimer(this, kTickTimer, kTickMs);
    return true;
}

void StandinServer::Note(const std::string& text) const
{
    if (!m_options.quiet) {
        std::cerr << "quarrow-server-standin: " << text << std::endl;
    }
}

// Takes in one waiting interface. The connection number is used up before the accept, so a failed
// accept leaves a gap in the numbering, and the unlisted connection object is freed on return.
void StandinServer::OnAccept()
{
    auto connection = std::make_unique<AdminConnection>(*this, m_nextConnection++);
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (!m_listener.Accept(*connection, reinterpret_cast<sockaddr*>(&peer), &length)) {
        return;
    }
    std::string address;
    unsigned port = 0;
    CAsyncSocketEx::AddressToText(reinterpret_cast<sockaddr*>(&peer), length, address, port);
    connection->AsyncSelect(FD_READ | FD_WRITE | FD_CLOSE);
    // The connection is listed before Start, so that anything Start sets off, a close included,
    // finds it there. The reference survives later growth of the vector, which moves the
    // unique_ptrs and not the connections they own.
    AdminConnection& added = *m_connections.emplace_back(std::move(connection));
    Note("interface connected from " + address + ":" + std::to_string(port));
    added.Start(address);
}

// With longLogLine set, this interface alone gets one line with exactly that many characters. The
// phrase has 31 characters and its last copy is cut to fit: 70 is made up of 31, 31 and 8.
void StandinServer::OnLoggedOn(AdminConnection& connection)
{
    Note(connection.PeerAddress() + ": logged on");
    if (m_options.longLogLine != 0) {
        std::string text;
        text.reserve(m_options.longLogLine);
        static constexpr std::string_view kWords = "a long line of the server log, ";
        while (text.size() < m_options.longLogLine) {
            text.append(kWords.substr(0, std::min(kWords.size(), m_options.longLogLine - text.size())));
        }
        connection.Queue(AdminMessageType::Status, AdminMessageId::LogLine,
                         payload::LogLine(LogLineType::Information, text));
    }
}

// Runs one command to its end. An unknown ID is answered with an error line and the connection
// stays open.
void StandinServer::OnCommand(AdminConnection& connection, int id, const std::string& payload)
{
    switch (static_cast<AdminMessageId>(id)) {
    case AdminMessageId::ServerState:
        HandleState(connection, payload);
        break;
    case AdminMessageId::UserControl:
        HandleUserControl(connection, payload);
        break;
    case AdminMessageId::Settings:
        HandleSettings(connection, payload);
        break;
    case AdminMessageId::Accounts:
        HandleAccounts(connection, payload);
        break;
    case AdminMessageId::KeepAlive:
        connection.Queue(AdminMessageType::Reply, AdminMessageId::KeepAlive, {});
        break;
    default:
        connection.Queue(AdminMessageType::Status, AdminMessageId::LogLine,
                         payload::LogLine(LogLineType::Error, "Unknown command ID " + std::to_string(id)));
        break;
    }
    // Flushing here spares the reply the wait for the next tick. All connections are flushed
    // because a handler may have broadcast to the others as well.
    FlushAll();
}

// Called on every tick but prints at most one line a second. The next line is timed from now and
// not from when this one was due, so a delay is not followed by a burst. The sent total covers
// listed connections only and falls when a closed one is reaped.
void StandinServer::PrintBacklog()
{
    const double now = SecondsNow();
    if (now < m_nextBacklogLine) {
        return;
    }
    m_nextBacklogLine = now + 1.0;
    std::size_t backlog = 0;
    std::uint64_t sent = 0;
    int loggedOn = 0;
    for (const auto& connection : m_connections) {
        backlog += connection->PendingOutput();
        sent += connection->TotalSent();
        loggedOn += connection->IsLoggedOn() ? 1 : 0;
    }
    std::cout << "backlog " << backlog << " sent " << sent << " sessions " << m_simulator.SessionCount()
              << " transferring " << m_simulator.RunningTransfers() << " loggedon " << loggedOn << std::endl;
}

// An empty payload asks for the state word and two bytes, high byte first, request a new one: 12
// 34 is read as 0x1234. Any other length changes nothing and is answered with an error line.
void StandinServer::HandleState(AdminConnection& connection, const std::string& payload)
{
    if (payload.empty()) {
        connection.Queue(AdminMessageType::Reply, AdminMessageId::ServerState,
                         payload::StateWord(m_state.Word()));
        return;
    }
    if (payload.size() != 2) {
        connection.Queue(AdminMessageType::Status, AdminMessageId::LogLine,
                         payload::LogLine(LogLineType::Error, "Invalid state command: 2 bytes expected"));
        return;
    }
    const auto requested = static_cast<std::uint16_t>((static_cast<unsigned char>(payload[0]) << 8) |
                                                      static_cast<unsigned char>(payload[1]));
    const bool disconnect = m_state.Request(requested);
    Note(connection.PeerAddress() + ": state set to " + std::to_string(m_state.Word()));
    ApplyState(disconnect, "Server is going offline");
    // Sent after ApplyState, so the interfaces see the word as it stands once a pending request
    // has been settled.
    BroadcastState(&connection);
}

// The session and transfer counts are read after the disconnect, so a request that waits for them
// can settle within the same call. UpdatePolicy runs even if nothing settled, because the caller
// may already have changed the word.
void StandinServer::ApplyState(bool disconnectAll, const char* reason)
{
    if (disconnectAll) {
        m_simulator.DisconnectAll(reason);
    }
    // A pending "offline when ..." may be true at once.
    const std::uint16_t before = m_state.Word();
    if (m_state.Settle(m_simulator.SessionCount(), m_simulator.RunningTransfers())) {
        m_simulator.DisconnectAll(reason);
    }
    if (m_state.Word() != before) {
        ServerLine(LogLineType::Information, "Server is offline");
    }
    UpdatePolicy();
}

// The interface that asked gets the word as a reply and the others get it as a status message. A
// null requester means that no interface asked, so all of them get a status message.
void StandinServer::BroadcastState(AdminConnection* requester)
{
    const std::string word = payload::StateWord(m_state.Word());
    for (auto& connection : m_connections) {
        if (connection->IsLoggedOn()) {
            connection->Queue(connection.get() == requester ? AdminMessageType::Reply
                                                            : AdminMessageType::Status,
                              AdminMessageId::ServerState, word);
        }
    }
}

// One byte asks for the full list; a kick or ban is five bytes, the operation followed by the
// session ID in little-endian order.
void StandinServer::HandleUserControl(AdminConnection& connection, const std::string& payload)
{
    if (payload.size() == 1 && payload[0] == static_cast<char>(UserControlOp::FullList)) {
        connection.Queue(AdminMessageType::Reply, AdminMessageId::UserControl,
                         usercontrol::FullList(m_simulator.Sessions()));
        // Marked only after the list is queued: from here on Broadcast lets list changes through,
        // and they must follow the list they refer to.
        connection.MarkListSent();
        return;
    }
    const bool kick = payload.size() == 5 && payload[0] == static_cast<char>(UserControlOp::Kick);
    const bool ban = payload.size() == 5 && payload[0] == static_cast<char>(UserControlOp::Ban);
    if (!kick && !ban) {
        connection.Queue(AdminMessageType::Status, AdminMessageId::LogLine,
                         payload::LogLine(LogLineType::Error, "Invalid user control command"));
        return;
    }
    const std::int32_t id = ReadLE32(payload, 1);
    const SessionRecord* session = m_simulator.Find(id);
    // The session may have ended since the interface last updated its list, so an unknown ID is an
    // ordinary case.
    if (session == nullptr) {
        connection.Queue(
            AdminMessageType::Status, AdminMessageId::LogLine,
            payload::LogLine(LogLineType::Error, "Connection " + std::to_string(id) + " not found"));
        return;
    }
    if (kick) {
        m_simulator.Kick(id);
    } else {
        // A copy, because the loop below still compares with it after this session has been
        // kicked.
        const std::string address = session->address;
        // False means there is nothing new to announce or save; the sessions from that address are
        // kicked all the same.
        if (m_data.Block(address)) {
            ServerLine(LogLineType::Information, "Added " + address + " to the IP filter's blocked list");
            SaveState();
        }
        for (const SessionRecord* other : m_simulator.Sessions()) {
            if (other->address == address) {
                m_simulator.Kick(other->id);
            }
        }
        UpdatePolicy();
    }
    // The kick may have removed the last session or transfer that a pending offline request was
    // waiting for.
    ApplyState(false, "Server is going offline");
}

// An empty payload reads the settings and any other payload replaces them. The one-byte result is
// queued before the change takes effect, and a refused block ends there without touching the
// password or the state file.
void StandinServer::HandleSettings(AdminConnection& connection, const std::string& payload)
{
    if (payload.empty()) {
        connection.Queue(AdminMessageType::Reply, AdminMessageId::Settings, m_data.SettingsBlock());
        return;
    }
    std::optional<std::string> newPassword;
    const bool stored = m_data.StoreSettingsBlock(payload, newPassword);
    connection.Queue(AdminMessageType::Reply, AdminMessageId::Settings,
                     std::string(1, static_cast<char>(stored ? BlockResult::Taken : BlockResult::Refused)));
    if (!stored) {
        Note(connection.PeerAddress() + ": refused a malformed settings block");
        return;
    }
    Note(connection.PeerAddress() + ": settings changed");
    // No value means that the password stays as it is, while an empty string removes it.
    if (newPassword) {
        std::string error;
        // A failure here concerns saving only. The new password already applies, so the note about
        // the change follows in both cases.
        if (!m_password.Change(*newPassword, error)) {
            Note("the new administration password is in force but was not saved: " + error);
        }
        Note(newPassword->empty() ? "administration password removed: only 127.0.0.1 may connect now"
                                  : "administration password changed");
    }
    SaveState();
    // Hands the simulator the user limit, which may have changed with the settings.
    UpdatePolicy();
}

// Works like HandleSettings, but the simulator gets its new data through SetAccounts; the policy
// holds nothing taken from the accounts.
void StandinServer::HandleAccounts(AdminConnection& connection, const std::string& payload)
{
    if (payload.empty()) {
        connection.Queue(AdminMessageType::Reply, AdminMessageId::Accounts, m_data.AccountsBlock());
        return;
    }
    const bool stored = m_data.StoreAccountsBlock(payload);
    connection.Queue(AdminMessageType::Reply, AdminMessageId::Accounts,
                     std::string(1, static_cast<char>(stored ? BlockResult::Taken : BlockResult::Refused)));
    if (!stored) {
        Note(connection.PeerAddress() + ": refused a malformed accounts block");
        return;
    }
    Note(connection.PeerAddress() + ": accounts changed");
    m_simulator.SetAccounts(m_data.SimAccounts());
    SaveState();
}

// The two state flags and the user limit are copied as they are now, so this has to run again
// after either changes. The block check asks m_data on each call and sees a new ban by itself. Its
// captured pointer stays good because the simulator is a member of this object, declared after
// m_data.
void StandinServer::UpdatePolicy()
{
    SimulationPolicy policy;
    policy.acceptConnections = m_state.AcceptsConnections();
    policy.startTransfers = m_state.StartsTransfers();
    policy.maxUsers = m_data.MaxUsers();
    policy.isBlocked = [this](const std::string& address) { return m_data.IsBlocked(address); };
    m_simulator.SetPolicy(std::move(policy));
}

// Without a state file, changes last for this run only. A failed save is reported even in quiet
// mode, and the change stays in force in memory.
void StandinServer::SaveState()
{
    if (m_options.stateFile.empty()) {
        return;
    }
    std::string error;
    if (!SaveStateFile(m_options.stateFile, m_data, error)) {
        std::cerr << "quarrow-server-standin: " << error << std::endl;
    }
}

void StandinServer::OnMessage(unsigned msg, std::uintptr_t wparam, std::intptr_t)
{
    if (msg == WM_TIMER && wparam == kTickTimer) {
        Tick();
    } else if (msg == kReapMessage) {
        // Cleared before reaping, so that a connection closing from now on posts a message of its
        // own.
        m_reapPosted = false;
        ReapClosed();
    }
}

// The order matters: the simulator advances first, so that Settle judges the counts of this step,
// and the flush comes last to send what all the steps queued.
void StandinServer::Tick()
{
    const auto now = std::chrono::steady_clock::now();
    for (auto& connection : m_connections) {
        connection->GreetIfDue(now);
    }
    m_simulator.Advance(SecondsNow());
    const std::uint16_t before = m_state.Word();
    if (m_state.Settle(m_simulator.SessionCount(), m_simulator.RunningTransfers())) {
        m_simulator.DisconnectAll("Server is going offline");
    }
    // Compared separately because the result of Settle only tells whether sessions must be cut.
    if (m_state.Word() != before) {
        ServerLine(LogLineType::Information, "Server is offline");
        UpdatePolicy();
        BroadcastState(nullptr);
    }
    FlushAll();
    if (m_options.printBacklog) {
        PrintBacklog();
    }
}

// Queues the payload for logged-on interfaces; the tick or command behind it ends with the flush.
void StandinServer::Broadcast(AdminMessageType type, AdminMessageId id, const std::string& payload)
{
    for (auto& connection : m_connections) {
        // A change to the connection list before the list itself names sessions the interface
        // has not been told of.
        if (connection->IsLoggedOn() && (id != AdminMessageId::UserControl || connection->ListSent())) {
            connection->Queue(type, id, payload);
        }
    }
}

// The backlog is measured after the flush, so only what the connection could not pass on counts
// against the limit. A drop leads at most to a posted reap message and not to an erase, which
// keeps this loop's iterators valid.
void StandinServer::FlushAll()
{
    for (auto& connection : m_connections) {
        connection->FlushOutput();
        if (connection->PendingOutput() > kMaxBacklog) {
            Note(connection->PeerAddress() + ": the interface does not read its messages; dropping it");
            connection->Drop();
        }
    }
}

// The connection must not be deleted here, as the caller may be one of its own methods or a loop
// over m_connections. One message covers all closes until it is handled. If posting fails the flag
// stays false and the next close tries again.
void StandinServer::OnConnectionClosed(AdminConnection& connection)
{
    Note("interface " + connection.PeerAddress() + " disconnected");
    if (!m_reapPosted) {
        m_reapPosted = CMessageLoop::ForThread().PostMessage(this, kReapMessage, 0, 0);
    }
}

// Destroys connections, so it may run only from the message loop and never inside a walk over
// m_connections. It goes by phase and so removes several at once.
void StandinServer::ReapClosed()
{
    std::erase_if(m_connections, [](const std::unique_ptr<AdminConnection>& connection) {
        return connection->GetPhase() == AdminConnection::Phase::Closed;
    });
}

void StandinServer::ServerLine(std::uint8_t type, const std::string& text)
{
    Broadcast(AdminMessageType::Status, AdminMessageId::LogLine, payload::LogLine(type, text));
}

void StandinServer::UserControl(const std::string& payload)
{
    Broadcast(AdminMessageType::Status, AdminMessageId::UserControl, payload);
}

void StandinServer::SessionLog(std::uint8_t type, const std::string& text)
{
    Broadcast(AdminMessageType::Status, AdminMessageId::TimestampedLine,
              payload::TimestampedLogLine(type, payload::LocalFileTime(std::time(nullptr)), text));
}

void StandinServer::ServerLog(std::uint8_t type, const std::string& text)
{
    ServerLine(type, text);
}

// The count field is a signed 32-bit number, so larger amounts are split: 5,000,000,000 bytes go
// out as 2,147,483,647 twice and then 705,032,706. Zero or less sends nothing.
void StandinServer::TransferBytes(bool sentByServer, std::int64_t bytes)
{
    while (bytes > 0) {
        const std::int32_t chunk = static_cast<std::int32_t>(std::min<std::int64_t>(bytes, 0x7FFFFFFF));
        Broadcast(AdminMessageType::Status, AdminMessageId::TransferCount,
                  payload::TransferCount(sentByServer, chunk));
        bytes -= chunk;
    }
}
