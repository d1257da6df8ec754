#pragma once
// The stand-in's hub: the listener, the connected interfaces, the configuration with its state
// file, the state word and the simulated sessions; it answers every command an interface sends.

#include "AdminConnection.h"
#include "AdminListener.h"
#include "OnlineState.h"
#include "PasswordSource.h"
#include "ServerData.h"
#include "SessionSimulator.h"
#include "StandinOptions.h"
#include "platform/MessageLoop.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class StandinServer : public IMessageTarget, private ISimulationSink
{
public:
    StandinServer(const StandinOptions& options, PasswordSource password, ServerData data);
    ~StandinServer();

    // Starts listening; false with a message when the address or port cannot be used.
    bool Start(std::string& error);
    unsigned ListeningPort() const { return m_port; }

    // --- used by the connections ---
    Fault GetFault() const { return m_options.fault; }
    const PasswordSource& Password() const { return m_password; }
    void OnAccept();
    void OnLoggedOn(AdminConnection& connection);
    void OnCommand(AdminConnection& connection, int id, const std::string& payload);
    void OnConnectionClosed(AdminConnection& connection);
    // A line for the stand-in's own standard error.
    void Note(const std::string& text) const;

    void OnMessage(unsigned msg, std::uintptr_t wparam, std::intptr_t lparam) override;

private:
    void HandleState(AdminConnection& connection, const std::string& payload);
    void HandleUserControl(AdminConnection& connection, const std::string& payload);
    void HandleSettings(AdminConnection& connection, const std::string& payload);
    void HandleAccounts(AdminConnection& connection, const std::string& payload);

    void ApplyState(bool disconnectAll, const char* reason);
    void BroadcastState(AdminConnection* requester);
    void UpdatePolicy();
    void SaveState();
    void Tick();
    void PrintBacklog();
    void Broadcast(AdminMessageType type, AdminMessageId id, const std::string& payload);
    void FlushAll();
    void ReapClosed();
    void ServerLine(std::uint8_t type, const std::string& text);

    // ISimulationSink
    void UserControl(const std::string& payload) override;
    void SessionLog(std::uint8_t type, const std::string& text) override;
    void ServerLog(std::uint8_t type, const std::string& text) override;
    void TransferBytes(bool sentByServer, std::int64_t bytes) override;

    StandinOptions m_options;
    PasswordSource m_password;
    ServerData m_data;
    OnlineState m_state;
    SessionSimulator m_simulator;
    AdminListener m_listener;
    unsigned m_port = 0;
    std::vector<std::unique_ptr<AdminConnection>> m_connections;
    std::uint64_t m_nextConnection = 1;
    bool m_reapPosted = false;
    double m_nextBacklogLine = 0;
};
