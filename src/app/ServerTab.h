#pragma once
// One server in the main window: its session control with its own connection and reconnect
// cycle, its status log, connection list and traffic graph (the tab's page), and its part of the
// status bar. The window around it owns what all servers share: menus, toolbars, the tray.

#include "local/SavedServers.h"
#include "session/MainWindowInterface.h"
#include "views/ServerStatus.h"
#include "views/UsersListCtrl.h"

#include <QObject>
#include <array>
#include <memory>

class CLed;
class CMainFrame;
class COptions;
class CServerStatePane;
class CStatusPane;
class CStatusView;
class CTrafficGraph;
class CUsersView;
class QSplitter;
class QStatusBar;
class ServerTab;

// What a server tab asks of the window that holds it.
class ServerTabHost
{
public:
    virtual ~ServerTabHost() = default;
    // The window the tab's dialogs open over; shown first, so that the dialog says whose it is.
    virtual QWidget* DialogParentFor(ServerTab& tab) = 0;
    // The tab's state, session count or title changed.
    virtual void TabChanged(ServerTab& tab) = 0;
    // The tab's notification-area look changed.
    virtual void TabTrayLookChanged() = 0;
    virtual void TabNotify(ServerTab& tab, NotifyKind kind, const std::string& text) = 0;
    virtual void RefreshTray() = 0;
};

class ServerTab : public QObject, public MainWindowInterface
{
    Q_OBJECT
public:
    // The status bar widgets go into `bar`, after those already there; the page has no parent
    // until the window puts it in its place.
    ServerTab(ServerTabHost& host, std::unique_ptr<COptions> options, QStatusBar& bar, int pageHeight);
    ~ServerTab() override;

    // Window creation's session steps: version line, timers, connect or the connect dialog.
    void Start(const std::string& versionLine);
    // The window's end for this server: saves the list's sort choice, closes without reconnecting.
    void Close();

    CMainFrame& frame() const { return *m_frame; }
    CUsersListCtrl& users() { return m_users; }
    QSplitter* page() const { return m_splitter; }
    CStatusView* statusView() const { return m_status; }
    CUsersView* usersView() const { return m_usersView; }
    CServerStatePane* statePane() const { return m_statePane; }
    CTrafficGraph* trafficGraph() const { return m_traffic; }
    CStatusPane* pane(StatusPane pane) const;
    CLed* light(ActivityLight light) const;
    TrayLook trayLook() const { return m_trayLook; }

    // Name, state, sessions and trouble, read now.
    t_serverglance Glance();
    // The server this tab connects to as a saved server (for reopening it at start).
    t_serverlogin Server();
    // The saved server's name for the address in use, looked up once per address.
    const std::string& SavedName();
    // Shows or hides the tab's status bar widgets (only the current tab's are shown).
    void SetStatusBarShown(bool shown);
    void SetTrafficGraphShown(bool shown);

    // --- MainWindowInterface ---
    void AddStatusLine(const std::string& text, int type) override;
    void SetPaneText(StatusPane pane, const std::string& text) override;
    void PulseLight(ActivityLight light) override;
    void AddTraffic(int direction, std::int64_t bytes) override;
    void Notify(NotifyKind kind, const std::string& text) override;
    void SetTrayLook(TrayLook look) override;
    void RefreshTrayIcon() override;
    bool AskQuestion(const std::string& text) override;
    bool RunConnectDialog(CConnectDialog& dialog) override;
    std::optional<int> RunOfflineDialog() override;
    std::optional<std::string> AskSshSecret(const std::string& prompt) override;
    bool AskToTrustHostKey(const std::string& text) override;
    bool ShowUnencryptedNotice(const std::string& text) override;
    void Beep() override;
    void UpdateCommands() override;
    std::unique_ptr<DataDialogInterface> CreateDataDialog(DataDialogKind kind, bool isLocal) override;

private:
    void createPage(int pageHeight);
    void createStatusWidgets(QStatusBar& bar);
    std::array<QWidget*, 7> statusWidgets() const;
    QWidget* dialogParent() { return m_host.DialogParentFor(*this); }

    ServerTabHost& m_host;
    CUsersListCtrl m_users;
    std::unique_ptr<CMainFrame> m_frame;
    QSplitter* m_splitter = nullptr;
    CStatusView* m_status = nullptr;
    CUsersView* m_usersView = nullptr;
    CTrafficGraph* m_traffic = nullptr;
    CServerStatePane* m_statePane = nullptr;
    std::array<CStatusPane*, 4> m_panes{};
    CLed* m_receiveLight = nullptr;
    CLed* m_sendLight = nullptr;
    std::string m_nameFor; // "address:port" whose saved name m_name holds
    std::string m_name;
    TrayLook m_trayLook;
    bool m_closed = false;
};
