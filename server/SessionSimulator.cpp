/*
 * Plays a changing crowd of FTP clients as time is fed to Advance. Elapsed time becomes credit for
 * new sessions and extra log lines, while each session's own steps wait in m_due, ordered by due
 * time, until RunStep carries them out and perhaps queues the next. Queue entries hold just a
 * session ID, so a session can be removed at any moment and its left-over steps are dropped when
 * they come up. Results go to the sink by direct calls, so the sink must outlive the simulator.
 * All random draws share one generator: adding or reordering a draw changes the rest of a seeded
 * run.
 */
#include "SessionSimulator.h"

#include "StatusPayloads.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

// The logical path must start with "/", because JoinPath turns that first slash into the separator
// after the home folder.
struct FileChoice
{
    const char* logical;
    std::int64_t size;
};

constexpr std::array kFiles = {
    FileChoice{"/docs/report-2024.pdf", 2'457'600},   FileChoice{"/images/holiday.jpg", 5'312'004},
    FileChoice{"/backup/db-dump.sql.gz", 73'400'320}, FileChoice{"/music/live-set.flac", 31'457'280},
    FileChoice{"/src/release.tar.xz", 12'582'912},    FileChoice{"/notes.txt", 18'432},
};

// Client commands and server answers of an idle session, as log lines.
constexpr std::array<std::array<const char*, 2>, 5> kChatter = {{
    {"PWD", "257 \"/\" is current directory."},
    {"TYPE I", "200 Type set to I"},
    {"PASV", "227 Entering Passive Mode (127,0,0,1,195,80)"},
    {"NOOP", "200 OK"},
    {"SYST", "215 UNIX emulated by Quarrow Server"},
}};

// Follows the style of the home folder: a backslash in it turns each "/" of the logical path into
// a backslash. "C:\ftp\" with "/notes.txt" gives "C:\ftp\notes.txt".
std::string JoinPath(const std::string& home, const std::string& logical)
{
    if (home.empty()) {
        return logical;
    }
    std::string path = home;
    // The logical path brings its own leading slash, so "/srv/" would otherwise give
    // "/srv//notes.txt". A home of "/" shrinks to nothing and still yields "/notes.txt".
    while (!path.empty() && (path.back() == '/' || path.back() == '\\')) {
        path.pop_back();
    }
    char separator = path.find('\\') != std::string::npos ? '\\' : '/';
    for (char c : logical) {
        path.push_back(c == '/' ? separator : c);
    }
    return path;
}

} // namespace

SessionSimulator::SessionSimulator(const SimulationRates& rates, std::uint32_t seed, ISimulationSink& sink)
    : m_rates(rates), m_sink(sink), m_random(seed)
{}

// With maxSessions 12, a maxUsers of 5 gives 5, while 50 or 0 gives 12. A lowered limit ends no
// session; SpawnSession refuses new ones until enough have left.
int SessionSimulator::SessionLimit() const
{
    int limit = m_rates.maxSessions;
    if (m_policy.maxUsers > 0) {
        limit = std::min(limit, m_policy.maxUsers);
    }
    return limit;
}

void SessionSimulator::Advance(double now)
{
    if (!m_started) {
        m_started = true;
        m_last = now;
        m_nextProgress = now + m_rates.progressIntervalSeconds;
        // A demo should not start empty: the first session comes right away.
        m_spawnCredit = m_rates.sessionsPerSecond > 0 ? 1.0 : 0.0;
    }
    // A clock that steps back counts as no time passed, so credit never shrinks here.
    const double elapsed = std::max(0.0, now - m_last);
    m_last = now;

    m_spawnCredit += elapsed * m_rates.sessionsPerSecond;
    // Fractions carry over between calls: at 0.3 sessions per second one falls due about every 3.3
    // seconds. A refused session spends its credit too.
    while (m_spawnCredit >= 1.0) {
        m_spawnCredit -= 1.0;
        SpawnSession(now);
    }
    // Credit does not pile up while new sessions are refused.
    m_spawnCredit = std::min(m_spawnCredit, 1.0 + m_rates.sessionsPerSecond);

    while (!m_due.empty() && m_due.top().at <= now) {
        // Copied because pop destroys the entry and RunStep may push new ones. Steps run with the
        // current time, not their due time, so follow-ups are timed from this call.
        Due due = m_due.top();
        m_due.pop();
        auto it = m_sessions.find(due.id);
        if (it != m_sessions.end()) {
            RunStep(it->second, due.step, now);
        }
    }

    m_lineCredit += elapsed * m_rates.logLinesPerSecond;
    // Each exchange is two lines: the client's command and the server's answer.
    while (m_lineCredit >= 2.0) {
        m_lineCredit -= 2.0;
        ExtraLogLine();
    }
    m_lineCredit = std::min(m_lineCredit, 2.0 + m_rates.logLinesPerSecond);

    // Comes after the due steps, so a transfer that has just ended is no longer in the batch.
    if (now >= m_nextProgress) {
        SendProgress(now);
        // Counting from the planned time keeps the beat: with a one-second interval, a batch
        // planned for 10 and sent at 10.3 is followed by one at 11. After a stall until 15 the
        // next is planned for 15, so missed batches are not made up one by one.
        m_nextProgress = std::max(m_nextProgress + m_rates.progressIntervalSeconds, now);
    }
}

// Three nets of 254 hosts make 762 addresses, so a large crowd shares them and only the ID tells
// sessions apart.
std::string SessionSimulator::RandomAddress()
{
    // Documentation ranges: texts only, nothing is ever sent there.
    static constexpr std::array<const char*, 3> kNets = {"192.0.2.", "198.51.100.", "203.0.113."};
    std::uniform_int_distribution<int> net(0, 2);
    std::uniform_int_distribution<int> host(1, 254);
    return kNets[static_cast<std::size_t>(net(m_random))] + std::to_string(host(m_random));
}

void SessionSimulator::SpawnSession(double now)
{
    if (!m_policy.acceptConnections) {
        return;
    }
    std::string address = RandomAddress();
    // Checked before the limit, so a blocked address is logged even when the server is full. An
    // unset isBlocked means no filter; calling it empty would throw.
    if (m_policy.isBlocked && m_policy.isBlocked(address)) {
        m_sink.ServerLog(LogLineType::Error, "Connection from " + address +
                                                 " refused: the address is in the IP filter's blocked list");
        return;
    }
    if (static_cast<int>(m_sessions.size()) >= SessionLimit()) {
        return;
    }
    Session session;
    session.record.id = m_nextId++;
    if (m_nextId <= 0) {
        m_nextId = 1;
    }
    session.record.address = std::move(address);
    session.record.port = std::uniform_int_distribution<std::uint32_t>(1024, 65535)(m_random);
    session.started = now;
    // Varies the stay so that sessions do not all leave together: 40 seconds becomes 24 to 56.
    session.lifetime = m_rates.sessionSeconds * std::uniform_real_distribution<double>(0.6, 1.4)(m_random);
    const std::int32_t id = session.record.id;
    auto& stored = m_sessions.emplace(id, std::move(session)).first->second;

    m_sink.UserControl(usercontrol::Connected(id, stored.record.address, stored.record.port));
    Line(stored, LogLineType::Information, "Connected, sending welcome message...");
    Line(stored, LogLineType::Reply, "220 Quarrow Server stand-in ready");
    m_due.push({now + StepDelay(stored), id, Step::LogOn});
    // Queued at the start, so the session leaves even if its log-on fails or it never gets a
    // transfer.
    m_due.push({now + stored.lifetime, id, Step::Quit});
}

double SessionSimulator::StepDelay(const Session& session)
{
    // Log-on and the first transfer come within seconds, as real clients do, however long the
    // session stays; short sessions take a tenth of their life for each step. The spread keeps
    // a crowd of sessions that connected together from acting in the same instant.
    const double spread = std::uniform_real_distribution<double>(0.5, 1.5)(m_random);
    // A lifetime of 40 gives a tenth of 4 seconds, so the spread decides: 0.5 to 1.5. A lifetime
    // of 2 gives 0.2, below any spread.
    return std::min(0.1 * session.lifetime, kMaxStepDelaySeconds * spread);
}

void SessionSimulator::RunStep(Session& session, Step step, double now)
{
    switch (step) {
    case Step::LogOn:
        LogOn(session);
        // The account stays empty after a refused log-on, so such a client just waits for its Quit
        // step.
        if (!session.record.account.empty() && !m_rates.idle) {
            m_due.push({now + StepDelay(session), session.record.id, Step::StartTransfer});
        }
        break;
    case Step::StartTransfer:
        StartTransfer(session, now);
        break;
    case Step::EndTransfer:
        if (session.record.transferMode != 0) {
            EndTransfer(session, true);
        }
        break;
    case Step::Quit: {
        // Happens when a call comes late: if a transfer starts at 50 in a session planned to end
        // at 40, its end is queued for 50 and Quit comes first.
        if (session.record.transferMode != 0) {
            EndTransfer(session, false);
        }
        Line(session, LogLineType::Command, "QUIT");
        // Remove destroys the session, so the reference must not be used after this call.
        Remove(session.record.id, "221 Goodbye", LogLineType::Reply);
        break;
    }
    }
}

void SessionSimulator::LogOn(Session& session)
{
    // Without this check, size() - 1 below would wrap around to a huge index range.
    if (m_accounts.empty()) {
        Line(session, LogLineType::Command, "USER anonymous");
        Line(session, LogLineType::Error, "530 Login or password incorrect!");
        return;
    }
    const auto& account =
        m_accounts[std::uniform_int_distribution<std::size_t>(0, m_accounts.size() - 1)(m_random)];
    Line(session, LogLineType::Command, "USER " + account.name);
    Line(session, LogLineType::Reply, "331 Password required for " + account.name);
    Line(session, LogLineType::Command, "PASS ********");
    if (!account.enabled) {
        Line(session, LogLineType::Error, "530 Login or password incorrect!");
        return;
    }
    session.record.account = account.name;
    session.homePath = account.homePath;
    m_sink.UserControl(usercontrol::AccountChanged(session.record.id, account.name));
    Line(session, LogLineType::Reply, "230 Logged on");
}

void SessionSimulator::StartTransfer(Session& session, double now)
{
    // The step is not queued again, so a session whose turn comes while transfers are off makes
    // none.
    if (!m_policy.startTransfers) {
        return;
    }
    const auto& file = kFiles[std::uniform_int_distribution<std::size_t>(0, kFiles.size() - 1)(m_random)];
    // One transfer in four is an upload, mode 2; downloads are mode 3. Mode 0 means that no
    // transfer is running.
    const bool upload = std::uniform_int_distribution<int>(0, 3)(m_random) == 0;
    SessionRecord& r = session.record;
    r.transferMode = upload ? 2 : 3;
    r.logicalFile = file.logical;
    r.physicalFile = JoinPath(session.homePath, file.logical);
    r.totalSize = file.size;
    r.offset = 0;
    session.sentOffset = 0;
    session.transferStart = now;
    // The transfer runs for most of what is left of the session.
    const double left = session.started + session.lifetime - now;
    // Two seconds into a 40-second session 38 are left, so the transfer takes 30.4 and ends before
    // Quit.
    session.transferEnd = now + std::max(0.0, 0.8 * left);
    m_sink.UserControl(usercontrol::Transfer(r));
    Line(session, LogLineType::Command, std::string(upload ? "STOR " : "RETR ") + r.logicalFile);
    Line(session, LogLineType::Reply, "150 Opening data channel for file transfer.");
    m_due.push({session.transferEnd, r.id, Step::EndTransfer});
}

void SessionSimulator::EndTransfer(Session& session, bool completed)
{
    SessionRecord& r = session.record;
    // Counts the bytes since the last progress batch, so a completed file adds up to its full
    // size. This must precede the reset below, which clears the mode that gives the direction.
    if (completed && session.sentOffset < r.totalSize) {
        m_sink.TransferBytes(r.transferMode == 3, r.totalSize - session.sentOffset);
        session.sentOffset = r.totalSize;
    }
    r.transferMode = 0;
    r.physicalFile.clear();
    r.logicalFile.clear();
    r.offset = 0;
    r.totalSize = -1;
    m_sink.UserControl(usercontrol::Transfer(r));
    Line(session, completed ? LogLineType::Reply : LogLineType::Error,
         completed ? "226 Successfully transferred" : "426 Connection closed; transfer aborted.");
}

// Takes the ID by value because RunStep passes it from the record erased here. The log lines come
// first, as Line reads that record. Callers end a running transfer beforehand.
void SessionSimulator::Remove(std::int32_t id, const std::string& lastLine, std::uint8_t lineType)
{
    auto it = m_sessions.find(id);
    if (it == m_sessions.end()) {
        return;
    }
    Line(it->second, lineType, lastLine);
    Line(it->second, LogLineType::Information, "disconnected.");
    m_sessions.erase(it);
    m_sink.UserControl(usercontrol::Disconnected(id));
}

bool SessionSimulator::Kick(std::int32_t id)
{
    auto it = m_sessions.find(id);
    if (it == m_sessions.end()) {
        return false;
    }
    if (it->second.record.transferMode != 0) {
        EndTransfer(it->second, false);
    }
    Remove(id, "421 Kicked by the administrator", LogLineType::Error);
    return true;
}

void SessionSimulator::DisconnectAll(const std::string& reason)
{
    // The IDs are collected first because Remove erases from the map, which would break a loop
    // running over it.
    std::vector<std::int32_t> ids;
    ids.reserve(m_sessions.size());
    for (const auto& [id, session] : m_sessions) {
        ids.push_back(id);
    }
    for (std::int32_t id : ids) {
        auto& session = m_sessions.at(id);
        if (session.record.transferMode != 0) {
            EndTransfer(session, false);
        }
        Remove(id, "421 " + reason, LogLineType::Error);
    }
}

// The pointer refers into the map and is good only until that session is removed, which Advance,
// Kick and DisconnectAll can do.
const SessionRecord* SessionSimulator::Find(std::int32_t id) const
{
    auto it = m_sessions.find(id);
    return it == m_sessions.end() ? nullptr : &it->second.record;
}

std::vector<const SessionRecord*> SessionSimulator::Sessions() const
{
    std::vector<const SessionRecord*> out;
    out.reserve(m_sessions.size());
    for (const auto& [id, session] : m_sessions) {
        out.push_back(&session.record);
    }
    return out;
}

std::size_t SessionSimulator::RunningTransfers() const
{
    return static_cast<std::size_t>(
        std::count_if(m_sessions.begin(), m_sessions.end(),
                      [](const auto& entry) { return entry.second.record.transferMode != 0; }));
}

void SessionSimulator::SendProgress(double now)
{
    std::vector<std::pair<std::int32_t, std::int64_t>> entries;
    std::int64_t sent = 0;
    std::int64_t received = 0;
    for (auto& [id, session] : m_sessions) {
        SessionRecord& r = session.record;
        if (r.transferMode == 0) {
            continue;
        }
        const double span = session.transferEnd - session.transferStart;
        // Progress is linear in time: 15 seconds into a 30-second transfer of 12,582,912 bytes the
        // offset is 6,291,456. A transfer without duration counts as complete.
        const double done = span > 0 ? std::clamp((now - session.transferStart) / span, 0.0, 1.0) : 1.0;
        r.offset = static_cast<std::int64_t>(static_cast<double>(r.totalSize) * done);
        // An unchanged offset is left out, so a batch lists only transfers that moved and is not
        // sent when none did.
        if (r.offset == session.sentOffset) {
            continue;
        }
        (r.transferMode == 3 ? sent : received) += r.offset - session.sentOffset;
        session.sentOffset = r.offset;
        entries.emplace_back(id, r.offset);
    }
    if (!entries.empty()) {
        m_sink.UserControl(usercontrol::Progress(entries));
    }
    if (sent > 0) {
        m_sink.TransferBytes(true, sent);
    }
    if (received > 0) {
        m_sink.TransferBytes(false, received);
    }
}

void SessionSimulator::ExtraLogLine()
{
    if (m_sessions.empty()) {
        return;
    }
    // Any connected session will do; the newest is cheapest to reach and always current.
    const Session& session = std::prev(m_sessions.end())->second;
    const auto& chatter =
        kChatter[std::uniform_int_distribution<std::size_t>(0, kChatter.size() - 1)(m_random)];
    Line(session, LogLineType::Command, chatter[0]);
    Line(session, LogLineType::Reply, chatter[1]);
}

void SessionSimulator::Line(const Session& session, std::uint8_t type, const std::string& text)
{
    char id[16];
    std::snprintf(id, sizeof id, "(%06d)", static_cast<int>(session.record.id));
    const std::string& account =
        session.record.account.empty() ? std::string("(not logged in)") : session.record.account;
    // The interface puts the date and time where the first "-" stands.
    m_sink.SessionLog(type, std::string(id) + "- " + account + " (" + session.record.address + ")> " + text);
}
