#pragma once
// One server the metrics watch: the interface's own session control (connection, login,
// reconnect cycle, log, connection list) without a window, reduced to figures.

#include "ServerMetrics.h"
#include "platform/MessageLoop.h"
#include "platform/Secret.h"
#include "session/MainWindowInterface.h"
#include "views/UsersListCtrl.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

class CMainFrame;

class CServerMonitor final : public MainWindowInterface, public IMessageTarget
{
public:
    // After the reconnect cycle gave up (a server unreachable for over a minute), a new cycle
    // starts this much later: a watcher has nobody to press connect.
    static constexpr unsigned kRestartTimer = 1;
    static constexpr unsigned kRestartMs = 60000;
    // The server answers the keep-alive every 10 s; silence for longer than this is not current.
    static constexpr std::chrono::seconds kCurrentFor{25};

    // lines: the interface's own lines (connecting, lost, refused), for the service's log.
    using LineSink = std::function<void(const std::string& server, const std::string& text, int type)>;

    CServerMonitor(std::string name, const std::string& address, int port, CSecret password, LineSink lines);
    ~CServerMonitor() override;
    CServerMonitor(const CServerMonitor&) = delete;
    CServerMonitor& operator=(const CServerMonitor&) = delete;

    // Connects; the cycle runs on the thread's message loop from now on.
    void Start();
    t_servermetrics Snapshot();

    // Test seams.
    void SetReconnectDelayForTesting(unsigned ms);
    void SetRestartDelayForTesting(unsigned ms) { m_restartMs = ms; }

    // MainWindowInterface
    void AddStatusLine(const std::string& text, int type) override;
    void AddServerLine(const std::string& text, int type) override;
    void SetPaneText(StatusPane, const std::string&) override {}
    void PulseLight(ActivityLight) override {}
    void AddTraffic(int direction, std::int64_t bytes) override;
    void SetTrayLook(TrayLook) override {}
    void RefreshTrayIcon() override {}
    bool AskQuestion(const std::string&) override { return true; }
    bool RunConnectDialog(CConnectDialog& dialog) override;
    std::optional<int> RunOfflineDialog() override { return std::nullopt; }
    void Beep() override {}
    void UpdateCommands() override;
    std::unique_ptr<DataDialogInterface> CreateDataDialog(DataDialogKind, bool) override { return nullptr; }

    // IMessageTarget
    void OnMessage(unsigned msg, std::uintptr_t wparam, std::intptr_t lparam) override;

private:
    void ArmRestart();

    std::string m_name;
    LineSink m_lines;
    CMessageLoop& m_loop;
    CUsersListCtrl m_users;
    std::unique_ptr<CMainFrame> m_frame;
    t_servermetrics m_counts; // the counters, kept across connections
    std::optional<std::uint16_t> m_lastState;
    bool m_connectAsked = false; // the connect "dialog" comes from our own restart
    bool m_restartArmed = false;
    unsigned m_restartMs = kRestartMs;
};
