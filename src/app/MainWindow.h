#pragma once
// The program's one top-level window: status log above, connection list below, menus, two
// toolbars, status bar panes with activity lights, and the notification-area icon. The session
// behaviour lives in CMainFrame; this window is what it draws on.

#include "session/MainWindowInterface.h"
#include "views/UsersListCtrl.h"

#include <QMainWindow>
#include <array>
#include <memory>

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
class QSplitter;

class MainWindow : public QMainWindow, public MainWindowInterface
{
    Q_OBJECT
public:
    explicit MainWindow(std::unique_ptr<COptions> options, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Window creation's session steps: version line, timers, connect or the connect dialog.
    void Start();

    CMainFrame& frame() const { return *m_frame; }
    CStatusView* statusView() const { return m_status; }
    CUsersView* usersView() const { return m_usersView; }
    CSystemTray* tray() const { return m_tray; }
    CServerStatePane* statePane() const { return m_statePane; }
    CTrafficGraph* trafficGraph() const { return m_traffic; }
    CStatusPane* pane(StatusPane pane) const;
    CLed* light(ActivityLight light) const;
    QAction* action(const char* name) const;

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

    void ShowAboutBox();
    void RestoreFromTray();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* makeAction(const char* name, const QString& text, const QString& prompt);
    void createActions();
    void createMenus();
    void createToolBars();
    void createStatusBar();
    void createTray();
    // Window geometry and state, splitter and list columns, kept in the interface settings.
    void restoreLayout();
    void saveLayout();
    void setFilenameDisplay(bool physical);
    void exitFromTray();
    // The title bar and the tray tip name the server in use and its state.
    void updateTitle();

    CUsersListCtrl m_users;
    std::unique_ptr<CMainFrame> m_frame;
    QSplitter* m_splitter = nullptr;
    CStatusView* m_status = nullptr;
    CUsersView* m_usersView = nullptr;
    CTrafficGraph* m_traffic = nullptr;
    CServerStatePane* m_statePane = nullptr;
    std::string m_titleServer; // "address:port" whose saved name m_titleName holds
    std::string m_titleName;
    CSystemTray* m_tray = nullptr;
    QMenu* m_trayMenu = nullptr;
    QMenu* m_sortMenu = nullptr;
    std::array<CStatusPane*, 4> m_panes{};
    QLabel* m_message = nullptr;
    CLed* m_receiveLight = nullptr;
    CLed* m_sendLight = nullptr;
    TrayLook m_trayLook;
    bool m_trayLookSet = false;
    bool m_closing = false;
};
