// The simulated sessions, fed through the interface's own connection list: every payload must
// apply, and the list must end up showing what the simulation holds.

#include "SessionSimulator.h"

#include "OnlineState.h"
#include "StatusPayloads.h"
#include "session/TimestampedLine.h"
#include "standin/StandinTestSupport.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// Runs a SessionSimulator on simulated time, feeds the payloads it emits into a CUsersListCtrl and
// checks that the list and the simulator agree. ListSink joins the two: the simulator calls it
// while it advances or drops sessions, and it applies user control payloads at once and keeps log
// lines and byte counts for later checks. Accounts, and a policy where a test needs one, are set
// before the first Advance. Two further tests check OnlineState and the layout of time-stamped log
// lines without a simulator.
class ListSink : public ISimulationSink
{
public:
    void UserControl(const std::string& payload) override
    {
        ++payloads;
        // A payload that does not apply is counted instead of ending the test here, so the run
        // goes on and the tests compare the count with 0 at the end.
        if (!ApplyUserControl(list, payload)) {
            ++refused;
        }
    }
    void SessionLog(std::uint8_t type, const std::string& text) override
    {
        sessionLines.push_back({type, text});
    }
    void ServerLog(std::uint8_t type, const std::string& text) override
    {
        serverLines.push_back({type, text});
    }
    void TransferBytes(bool sentByServer, std::int64_t bytes) override
    {
        (sentByServer ? sent : received) += bytes;
    }

    // Built from the payloads alone, so a change the simulator fails to report shows up as a
    // difference from Sessions().
    CUsersListCtrl list;
    int payloads = 0;
    int refused = 0;
    std::vector<std::pair<std::uint8_t, std::string>> sessionLines;
    std::vector<std::pair<std::uint8_t, std::string>> serverLines;
    std::int64_t sent = 0;
    std::int64_t received = 0;
};

// The second value switches access on or off: alice can log on, bob cannot.
std::vector<SimAccount> TwoAccounts()
{
    return {{"alice", true, "/srv/ftp/alice"}, {"bob", false, "/srv/ftp/bob"}};
}

// The row counts are equal and each simulated ID has a row, so the list holds no stale rows
// either. A failed ASSERT leaves only this helper; the calling test carries on.
void ExpectListMatches(const CUsersListCtrl& list, const SessionSimulator& simulator)
{
    const auto sessions = simulator.Sessions();
    ASSERT_EQ(list.RowCount(), static_cast<int>(sessions.size()));
    for (const SessionRecord* s : sessions) {
        const int row = list.RowOf(s->id);
        ASSERT_GE(row, 0) << s->id;
        const t_connection* c = list.ConnectionAt(row);
        EXPECT_EQ(c->address, s->address);
        EXPECT_EQ(c->port, s->port);
        EXPECT_EQ(c->account, s->account);
        EXPECT_EQ(c->transferMode, s->transferMode);
        EXPECT_EQ(c->logicalFile, s->logicalFile);
        EXPECT_EQ(c->totalSize, s->totalSize);
    }
}

} // namespace

TEST(SessionSimulator, EveryPayloadAppliesToTheInterfacesList)
{
    // 20 sessions a second lasting 2 seconds would come to about 40 at once, so the limit of 30 is
    // reached as well.
    SimulationRates rates;
    rates.sessionsPerSecond = 20;
    rates.sessionSeconds = 2;
    rates.maxSessions = 30;
    rates.progressIntervalSeconds = 0.1;
    rates.logLinesPerSecond = 50;
    ListSink sink;
    SessionSimulator simulator(rates, 42, sink);
    simulator.SetAccounts(TwoAccounts());

    bool sawTransfer = false;
    // The 601 steps cover simulated time from 0 to 6.00 seconds without any waiting. The list is
    // compared at every 50th step, which is each half second.
    for (int step = 0; step <= 600; ++step) {
        simulator.Advance(step * 0.01);
        // Remembered across steps, because no transfer need be running at the last one.
        sawTransfer = sawTransfer || simulator.RunningTransfers() > 0;
        if (step % 50 == 0) {
            ExpectListMatches(sink.list, simulator);
        }
    }
    EXPECT_EQ(sink.refused, 0);
    EXPECT_TRUE(sawTransfer);
    EXPECT_GT(sink.sent + sink.received, 0);
    // A full list at any moment rebuilds the same list from nothing.
    CUsersListCtrl fresh;
    ASSERT_TRUE(ApplyUserControl(fresh, usercontrol::FullList(simulator.Sessions())));
    ExpectListMatches(fresh, simulator);
    // Session lines carry the "-" where the interface puts the time stamp.
    ASSERT_FALSE(sink.sessionLines.empty());
    for (const auto& [type, text] : sink.sessionLines) {
        EXPECT_LE(type, 3);
        // In "(000001)- x" the bracketed number takes positions 0 to 7, so the ninth character is
        // the dash.
        EXPECT_EQ(text.substr(0, 9).back(), '-') << text;
    }
}

TEST(SessionSimulator, DisabledAccountsAreRefusedAndFilesComeFromTheHomeFolder)
{
    SimulationRates rates;
    rates.sessionsPerSecond = 50;
    rates.sessionSeconds = 1;
    rates.maxSessions = 100;
    ListSink sink;
    SessionSimulator simulator(rates, 3, sink);
    simulator.SetAccounts(TwoAccounts());
    bool sawBobRefused = false;
    for (int step = 0; step <= 200; ++step) {
        simulator.Advance(step * 0.01);
        // Looked at after each step, since a session that wrongly logged on as bob could be gone
        // again by the end.
        for (const SessionRecord* s : simulator.Sessions()) {
            EXPECT_NE(s->account, "bob") << "bob's access is off";
            // Mode 0 means no transfer, and then there is no path to compare. Otherwise the
            // physical path is the home folder followed by the logical one: "/a.bin" gives
            // "/srv/ftp/alice/a.bin".
            if (s->transferMode != 0) {
                EXPECT_EQ(s->physicalFile, "/srv/ftp/alice" + s->logicalFile);
            }
        }
    }
    for (const auto& [type, text] : sink.sessionLines) {
        // 530 is the FTP reply for a failed login. It has to arrive as a line of type 1; the same
        // number in a line of another type does not count.
        sawBobRefused = sawBobRefused || (type == 1 && text.find("530") != std::string::npos);
    }
    EXPECT_TRUE(sawBobRefused);
}

TEST(SessionSimulator, PolicyStopsNewSessionsAndTransfers)
{
    SimulationRates rates;
    rates.sessionsPerSecond = 100;
    rates.sessionSeconds = 10;
    rates.maxSessions = 1000;
    struct Case
    {
        SimulationPolicy policy;
        // The highest session count allowed at any step. Zero means that not even one session may
        // appear for a moment.
        std::size_t maxSessions;
        // Compared for equality after the run, so true demands that a transfer was seen and false
        // that none was.
        bool transfers;
    };
    SimulationPolicy closed;
    closed.acceptConnections = false;
    SimulationPolicy noTransfers;
    noTransfers.startTransfers = false;
    SimulationPolicy limited;
    limited.maxUsers = 5;
    SimulationPolicy blocked;
    // Reports each address as blocked, so no client gets as far as a session.
    blocked.isBlocked = [](const std::string&) { return true; };
    // With transfers stopped the ceiling stays at the 1000 of the rates, so that case tests only
    // the transfers. The limit of 5 users must still let those five transfer.
    const Case cases[] = {
        {closed, 0, false}, {noTransfers, 1000, false}, {limited, 5, true}, {blocked, 0, false}};
    for (const Case& c : cases) {
        // Each case gets its own sink and simulator, so no sessions carry over from the policy
        // before.
        ListSink sink;
        SessionSimulator simulator(rates, 9, sink);
        simulator.SetAccounts(TwoAccounts());
        simulator.SetPolicy(c.policy);
        bool transfers = false;
        for (int step = 0; step <= 300; ++step) {
            simulator.Advance(step * 0.01);
            EXPECT_LE(simulator.SessionCount(), c.maxSessions);
            transfers = transfers || simulator.RunningTransfers() > 0;
        }
        EXPECT_EQ(transfers, c.transfers);
        EXPECT_EQ(sink.refused, 0);
    }
}

TEST(SessionSimulator, KickAndDisconnectAllEmptyTheList)
{
    SimulationRates rates;
    rates.sessionsPerSecond = 100;
    rates.sessionSeconds = 30;
    rates.maxSessions = 10;
    ListSink sink;
    SessionSimulator simulator(rates, 5, sink);
    simulator.SetAccounts(TwoAccounts());
    for (int step = 0; step <= 100; ++step) {
        simulator.Advance(step * 0.01);
    }
    // About 100 sessions arrive in the simulated second and each lasts far longer than that, so
    // the list is full at its limit of 10.
    ASSERT_EQ(simulator.SessionCount(), 10u);
    // The ID is copied out, because the record belongs to a session that the next line ends.
    const std::int32_t first = simulator.Sessions().front()->id;
    EXPECT_TRUE(simulator.Kick(first));
    // The ID is no longer known, so a second kick reports failure.
    EXPECT_FALSE(simulator.Kick(first));
    EXPECT_EQ(sink.list.RowOf(first), -1);
    simulator.DisconnectAll("Server is going offline");
    EXPECT_EQ(simulator.SessionCount(), 0u);
    EXPECT_EQ(sink.list.RowCount(), 0);
    EXPECT_EQ(sink.refused, 0);
}

TEST(OnlineState, RequestsAndSettling)
{
    struct Case
    {
        std::uint16_t start;
        std::uint16_t requested;
        bool disconnectNow;
        std::uint16_t word;
        std::size_t sessions;
        std::size_t transfers;
        bool disconnectOnSettle;
        std::uint16_t settled;
    };
    // The rows show the bits: 0x01 online, 0x02 offline now, 0x04 offline once the users left,
    // 0x08 offline once the transfers ended, 0x10 locked. The lock outlives going offline, so 0x13
    // becomes 0x10.
    const Case cases[] = {
        {0x01, 0x11, false, 0x11, 3, 1, false, 0x11},   // lock keeps sessions
        {0x01, 0x03, true, 0x00, 3, 1, false, 0x00},    // offline now
        {0x11, 0x13, true, 0x10, 0, 0, false, 0x10},    // offline now keeps the lock
        {0x01, 0x05, false, 0x05, 3, 1, false, 0x05},   // users still there
        {0x01, 0x05, false, 0x05, 0, 0, false, 0x00},   // last user left
        {0x01, 0x09, false, 0x09, 3, 1, false, 0x09},   // a transfer still runs
        {0x01, 0x09, false, 0x09, 3, 0, true, 0x00},    // transfers done: the rest is disconnected
        {0x00, 0x01, false, 0x01, 0, 0, false, 0x01},   // back online
        {0x05, 0x11, false, 0x11, 2, 0, false, 0x11},   // locking cancels a pending offline
        {0x01, 0xFFF1, false, 0x11, 0, 0, false, 0x11}, // unknown bits are dropped
    };
    for (const Case& c : cases) {
        OnlineState state;
        // Brings the fresh state to the row's starting word; what this first request returns does
        // not matter.
        state.Request(c.start);
        EXPECT_EQ(state.Request(c.requested), c.disconnectNow) << c.requested;
        EXPECT_EQ(state.Word(), c.word) << c.requested;
        // Settle both answers and changes the word, so the word is checked before and after it.
        // With 0x09, three sessions and no transfer it returns true and leaves 0x00.
        EXPECT_EQ(state.Settle(c.sessions, c.transfers), c.disconnectOnSettle) << c.requested;
        EXPECT_EQ(state.Word(), c.settled) << c.requested;
    }
}

TEST(StatusPayloads, TimestampsShowTheLocalWallClockTime)
{
    // 2024-03-05 06:07:08 in UTC; whatever the zone, the interface must show local time.
    const std::time_t when = 1709618828;
    std::tm local{};
    localtime_r(&when, &local);
    const std::string line = payload::TimestampedLogLine(3, payload::LocalFileTime(when), "(000001)- x");
    // Byte 0 is the type, bytes 1 to 4 the high half of the file time and bytes 5 to 8 the low
    // half, each little-endian. The text follows from byte 9.
    const std::uint64_t fileTime = (std::uint64_t{LE32(line, 1)} << 32) | LE32(line, 5);
    auto shown = FileTimeToCalendar(fileTime);
    ASSERT_TRUE(shown);
    // std::tm counts years from 1900 and months from 0, so 124 and 2 stand for March 2024.
    EXPECT_EQ(shown->year, local.tm_year + 1900);
    EXPECT_EQ(shown->month, local.tm_mon + 1);
    EXPECT_EQ(shown->day, local.tm_mday);
    EXPECT_EQ(shown->hour, local.tm_hour);
    EXPECT_EQ(shown->minute, local.tm_min);
    EXPECT_EQ(shown->second, local.tm_sec);
    EXPECT_EQ(line.substr(9), "(000001)- x");
}

TEST(SessionSimulator, LongSessionsTransferAndReportProgressWithinSeconds)
{
    SimulationRates rates;
    rates.sessionsPerSecond = 1000;
    // An hour is far beyond the six simulated seconds, so the same 200 sessions are there for both
    // looks at the offsets.
    rates.sessionSeconds = 3600;
    rates.maxSessions = 200;
    rates.progressIntervalSeconds = 1.0;
    ListSink sink;
    SessionSimulator simulator(rates, 7, sink);
    simulator.SetAccounts({{"alice", true, "/srv/ftp/alice"}});
    for (int step = 0; step <= 400; ++step) {
        simulator.Advance(step * 0.01);
    }
    EXPECT_EQ(simulator.SessionCount(), 200u);
    EXPECT_EQ(simulator.RunningTransfers(), 200u) << "every session transfers from its first seconds";
    // Offsets by session ID at 4.00 seconds, read from the list and not from the simulator, so
    // that the growth checked below must have come through payloads.
    std::map<std::int32_t, std::int64_t> before;
    for (const SessionRecord* s : simulator.Sessions()) {
        before[s->id] = sink.list.ConnectionAt(sink.list.RowOf(s->id))->currentOffset;
    }
    // Goes on from step 401 so that time never runs backwards. The two further seconds are twice
    // the progress interval, enough for each session to report.
    for (int step = 401; step <= 600; ++step) {
        simulator.Advance(step * 0.01);
    }
    for (const SessionRecord* s : simulator.Sessions()) {
        EXPECT_GT(sink.list.ConnectionAt(sink.list.RowOf(s->id))->currentOffset, before[s->id]) << s->id;
    }
    EXPECT_EQ(sink.refused, 0);
}

TEST(SessionSimulator, IdleSessionsLogOnAndNeverTransfer)
{
    SimulationRates rates;
    rates.sessionsPerSecond = 1000;
    rates.sessionSeconds = 3600;
    rates.maxSessions = 200;
    // Apart from this switch and the progress interval the rates are those of the test above,
    // where each session ends up transferring.
    rates.idle = true;
    ListSink sink;
    SessionSimulator simulator(rates, 7, sink);
    simulator.SetAccounts({{"alice", true, "/srv/ftp/alice"}});
    for (int step = 0; step <= 600; ++step) {
        simulator.Advance(step * 0.01);
    }
    EXPECT_EQ(simulator.SessionCount(), 200u);
    EXPECT_EQ(simulator.RunningTransfers(), 0u);
    for (const SessionRecord* s : simulator.Sessions()) {
        // The account is filled in, so these sessions did log on and are not merely connected.
        EXPECT_EQ(s->account, "alice") << s->id;
    }
    EXPECT_EQ(sink.sent + sink.received, 0);
    ExpectListMatches(sink.list, simulator);
}
