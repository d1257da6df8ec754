#pragma once
// The program's one top-level window: a tab per server (the tab bar hidden while there is one),
// each with its status log above and connection list below; menus, two toolbars and shortcuts
// that act on the current server; the status bar with the current server's panes and lights; and
// the notification-area icon over all servers.

#include "app/ServerTab.h"
#include "session/MainWindowInterface.h"

#include <QMainWindow>
#include <QTimer>
#include <memory>
#include <vector>

class CLed;
class CMainFrame;
class CStatusPane;
class COptions;
class CStatusView;
class CSystemTray;
class CUsersView;
class CServerStatePane;
class CTrafficGraph;
class QAction;
class QLabel;
class QMenu;
class QTabWidget;

class MainWindow : public QMainWindow, public MainWindowInterface, public ServerTabHost
{
    Q_OBJECT
public:
    explicit MainWindow(std::unique_ptr<COptions> options, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Window creation's session steps: the servers marked to open at start, then the version
    // line, timers, and connect or the connect dialog of the window's own server.
    void Start();

    // The current server's parts.
    CMainFrame& frame() const { return currentTab().frame(); }
    CStatusView* statusView() const { return currentTab().statusView(); }
    CUsersView* usersView() const { return currentTab().usersView(); }
    CServerStatePane* statePane() const { return currentTab().statePane(); }
    CTrafficGraph* trafficGraph() const { return currentTab().trafficGraph(); }
    CStatusPane* pane(StatusPane pane) const { return currentTab().pane(pane); }
    CLed* light(ActivityLight light) const { return currentTab().light(light); }
    CSystemTray* tray() const { return m_tray; }
    // What the tray shows: the worst look over all servers.
    TrayLook trayLook() const { return m_trayLook; }
    QAction* action(const char* name) const;

    // The servers, in tab order; the first is the window's own (the settings' last server).
    int tabCount() const { return static_cast<int>(m_tabs.size()); }
    ServerTab& tab(int index) const { return *m_tabs.at(static_cast<std::size_t>(index)); }
    QTabWidget* tabs() const { return m_tabWidget; }
    // A new tab whose connect dialog asks where to; the tab goes again on Cancel. Null then.
    ServerTab* ConnectInNewTab();
    // A new tab connecting to this saved server at once.
    ServerTab& OpenServerTab(const t_serverlogin& server);
    // Closes the tab, asking first while it is connected; the window's own tab stays.
    bool CloseTab(int index);
    // Whether the server opens again at the next start: for the window's own server "Always use
    // last server", for the others their place among the saved servers opened at start, written
    // when the window closes (in tab order). On for a server opened at start or in a new tab,
    // unless its connect dialog's check box was cleared.
    bool OpensAtStart(int index) const;
    void SetOpensAtStart(int index, bool opens);

    // --- MainWindowInterface: the current server's ---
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

    // --- ServerTabHost ---
    QWidget* DialogParentFor(ServerTab& tab) override;
    void TabChanged(ServerTab& tab) override;
    void TabTrayLookChanged() override;
    void TabNotify(ServerTab& tab, NotifyKind kind, const std::string& text) override;
    void RefreshTray() override;

    void ShowAboutBox();
    void RestoreFromTray();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    ServerTab& currentTab() const;
    COptions& options() const;
    ServerTab& addTab(std::unique_ptr<COptions> options);
    int indexOf(const ServerTab& tab) const;
    void onCurrentTabChanged();
    // A tab's own menu: open at start, close.
    void showTabMenu(const QPoint& at);
    // Each tab's name, state and session count on its tab, coloured by its state.
    void refreshTabLabels();
    QAction* makeAction(const char* name, const QString& text, const QString& prompt);
    void createActions();
    void createMenus();
    void createToolBars();
    void createStatusBar();
    void createTray();
    // With several servers the tray's menu lists each one, with the commands for it.
    void fillTrayServers();
    // Window geometry and state, splitter and list columns, kept in the interface settings.
    void restoreLayout();
    void saveLayout();
    void setFilenameDisplay(bool physical);
    void exitFromTray();
    // The title bar and the tray tip name the server in use and its state.
    void updateTitle();
    // The worst look over all servers.
    void updateTrayLook();

    std::vector<std::unique_ptr<ServerTab>> m_tabs;
    QTabWidget* m_tabWidget = nullptr;
    CSystemTray* m_tray = nullptr;
    QMenu* m_trayMenu = nullptr;
    QAction* m_trayServersEnd = nullptr;   // the separator after the per-server entries
    QAction* m_trayServersStart = nullptr; // and the one before them
    QList<QMenu*> m_trayServerMenus;
    QMenu* m_sortMenu = nullptr;
    QLabel* m_message = nullptr;
    QTimer m_labelTimer;
    TrayLook m_trayLook;
    bool m_trayLookSet = false;
    bool m_closing = false;
};
