#pragma once
// Simulated FTP sessions: clients connect, log on to the server's accounts, transfer one file
// with progress (unless idle), and leave. Everything an interface would see of them goes to a sink.

#include "UserControlEncoder.h"

#include <cstdint>
#include <functional>
#include <map>
#include <queue>
#include <random>
#include <string>
#include <vector>

struct SimulationRates
{
    double sessionsPerSecond = 0.3;
    double sessionSeconds = 40.0;
    int maxSessions = 12;
    double logLinesPerSecond = 0.5;
    double progressIntervalSeconds = 1.0;
    bool idle = false; // sessions log on and stay idle: no transfers
};

// What a session needs to know of an account it logs on to.
struct SimAccount
{
    std::string name;
    bool enabled = true;
    std::string homePath; // physical path of the home folder; empty when the account has none
};

class ISimulationSink
{
public:
    // A connection-list payload (status 3).
    virtual void UserControl(const std::string& payload) = 0;
    // A line of one session's FTP dialogue (sent with a time stamp).
    virtual void SessionLog(std::uint8_t type, const std::string& text) = 0;
    // A line of the server itself.
    virtual void ServerLog(std::uint8_t type, const std::string& text) = 0;
    virtual void TransferBytes(bool sentByServer, std::int64_t bytes) = 0;

protected:
    ~ISimulationSink() = default;
};

// What the server's state allows at the moment.
struct SimulationPolicy
{
    bool acceptConnections = true;
    bool startTransfers = true;
    int maxUsers = 0; // the server's user limit, 0 for none
    std::function<bool(const std::string& address)> isBlocked;
};

class SessionSimulator
{
public:
    SessionSimulator(const SimulationRates& rates, std::uint32_t seed, ISimulationSink& sink);

    void SetAccounts(std::vector<SimAccount> accounts) { m_accounts = std::move(accounts); }
    void SetPolicy(SimulationPolicy policy) { m_policy = std::move(policy); }

    // Runs the simulation up to `now` (seconds on any steady clock; the first call sets zero).
    void Advance(double now);

    // Ends a session as the administrator asked; false for an unknown ID.
    bool Kick(std::int32_t id);
    // Ends every session (server going offline at once).
    void DisconnectAll(const std::string& reason);
    const SessionRecord* Find(std::int32_t id) const;

    // The sessions in ascending ID order.
    std::vector<const SessionRecord*> Sessions() const;
    std::size_t SessionCount() const { return m_sessions.size(); }
    std::size_t RunningTransfers() const;

private:
    enum class Step { LogOn, StartTransfer, EndTransfer, Quit };
    struct Session
    {
        SessionRecord record;
        std::string homePath; // of the account logged on to
        double started = 0;
        double lifetime = 0;
        double transferStart = 0;
        double transferEnd = 0;
        std::int64_t sentOffset = 0; // offset last reported in a progress batch
    };
    struct Due
    {
        double at;
        std::int32_t id;
        Step step;
        bool operator>(const Due& other) const { return at > other.at; }
    };

    static constexpr double kMaxStepDelaySeconds = 1.0;

    double StepDelay(const Session& session);
    void SpawnSession(double now);
    void RunStep(Session& session, Step step, double now);
    void LogOn(Session& session);
    void StartTransfer(Session& session, double now);
    void EndTransfer(Session& session, bool completed);
    void Remove(std::int32_t id, const std::string& lastLine, std::uint8_t lineType);
    void SendProgress(double now);
    void ExtraLogLine();
    void Line(const Session& session, std::uint8_t type, const std::string& text);
    std::string RandomAddress();
    int SessionLimit() const;

    SimulationRates m_rates;
    ISimulationSink& m_sink;
    SimulationPolicy m_policy;
    std::vector<SimAccount> m_accounts;
    std::mt19937 m_random;

    std::map<std::int32_t, Session> m_sessions;
    std::priority_queue<Due, std::vector<Due>, std::greater<>> m_due;
    std::int32_t m_nextId = 1;
    bool m_started = false;
    double m_last = 0;
    double m_spawnCredit = 0;
    double m_lineCredit = 0;
    double m_nextProgress = 0;
};
