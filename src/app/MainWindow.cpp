#include "app/MainWindow.h"

#include "accounts/ui/AccountsDataDialog.h"
#include "local/Options.h"
#include "platform/qt/ContextMenuKey.h"
#include "platform/qt/MessageBoxes.h"
#include "platform/qt/ScreenFit.h"
#include "session/MainFrame.h"
#include "session/ui/ConnectDialogWindow.h"
#include "session/ui/OfflineAskWindow.h"
#include "settings/ui/OptionsDataDialog.h"
#include "ui/common/Icons.h"
#include "views/ServerStatus.h"
#include "views/VersionText.h"
#include "views/ui/AboutBox.h"
#include "views/ui/DesktopIdentity.h"
#include "views/ui/FramePacer.h"
#include "views/ui/LanguageMenu.h"
#include "views/ui/Led.h"
#include "views/ui/LogLineLink.h"
#include "views/ui/ServerStatePane.h"
#include "views/ui/StatusCtrl.h"
#include "views/ui/StatusPane.h"
#include "views/ui/StatusView.h"
#include "views/ui/SystemTray.h"
#include "views/ui/TrafficGraph.h"
#include "views/ui/UsersPane.h"
#include "views/ui/UsersView.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QToolBar>
#include <QToolButton>

namespace {

constexpr int kListPaneHeight = 150;
constexpr QSize kStartSize(900, 600);

QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QIcon trayIcon(TrayIcon kind)
{
    switch (kind) {
    case TrayIcon::Disconnected:
        return icons::Make(icons::Kind::TrayDisconnected);
    case TrayIcon::Green:
        return icons::Make(icons::Kind::TrayGreen);
    case TrayIcon::Yellow:
        return icons::Make(icons::Kind::TrayYellow);
    case TrayIcon::Red:
        return icons::Make(icons::Kind::TrayRed);
    }
    return {};
}

} // namespace

MainWindow::MainWindow(std::unique_ptr<COptions> options, QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Quarrow server"));
    setWindowIcon(ProgramIcon());
    resize(kStartSize);
    // Every dialog of the program opens centred on its parent and on the screen; Shift+F10
    // opens context menus.
    qApp->installEventFilter(new DialogPlacer(this));
    qApp->installEventFilter(new ContextMenuKey(this));
    new CFramePacer(this);

    COptions& settings = *options;
    m_frame = std::make_unique<CMainFrame>(std::move(options), m_users, *this);

    // Panes first: the log, then the connection list, then the saved list choices.
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("splitter"));
    m_status = new CStatusView(m_splitter);
    m_usersView = new CUsersView(
        m_users,
        [this](std::uint64_t connection, AdminMessageId id, const std::vector<std::uint8_t>& payload,
               const std::string& what) {
            return m_frame->SendOnConnection(connection, id, payload.data(), payload.size(), what);
        },
        m_splitter);
    m_usersView->SetConnectionSource([this] { return m_frame->LoggedOnConnection(); });
    m_usersView->SetStatusReporter(
        [this](const std::string& text, int type) { m_frame->ShowStatus(text, type); });
    m_usersView->SetFailureNotifier([this](const std::string& text) {
        m_frame->ShowStatus(text, LogLineType::Error);
        Notify(NotifyKind::UserControlFailed, text);
    });
    m_traffic = new CTrafficGraph(m_splitter);
    m_splitter->addWidget(m_status);
    auto* usersPane = new UsersPane(m_usersView, m_splitter);
    m_splitter->addWidget(usersPane);
    LinkLogLinesToUsers(*m_status->ctrl(), *usersPane, *m_usersView,
                        [this] { return m_frame->IsLoggedOn(); });
    m_splitter->addWidget(m_traffic);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);
    m_splitter->setStretchFactor(2, 0);
    m_splitter->setChildrenCollapsible(false);
    // The graph starts hidden, and the list itself (below its filter field) 150 pixels high.
    const bool graphShown = settings.GetOptionNumber(COptions::TrafficGraphShown) != 0;
    m_traffic->setVisible(graphShown);
    const int graphHeight = graphShown ? m_traffic->sizeHint().height() : 0;
    const int paneHeight = kListPaneHeight + usersPane->ListOffset();
    m_splitter->setSizes({height() - paneHeight - graphHeight, paneHeight, graphHeight});
    setCentralWidget(m_splitter);
    m_users.SetDisplayPhysicalNames(settings.GetOptionNumber(COptions::FilenameDisplay) != 0);
    m_users.ApplyUserSorting(static_cast<int>(settings.GetOptionNumber(COptions::UserSorting)));
    m_usersView->SetSortColumn(m_users.SortColumn(), m_users.SortDirection());

    createTray();
    createActions();
    createMenus();
    createToolBars();
    createStatusBar();
    restoreLayout();
    UpdateCommands();
}

MainWindow::~MainWindow()
{
    if (!m_closing) {
        m_frame->OnDestroy();
    }
    m_frame.reset();
    // The panes draw from the connection list, a member that dies before QWidget deletes them.
    delete m_splitter;
    m_splitter = nullptr;
    m_status = nullptr;
    m_usersView = nullptr;
}

void MainWindow::Start()
{
    // The settings' own reports follow the version line, which is the log's first line; the
    // connect dialog that may open meanwhile runs the queue that delivers them.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_frame->Options().SetReporter(
                [this](const std::string& text, int type) { m_frame->ShowStatus(text, type); });
        },
        Qt::QueuedConnection);
    m_frame->OnCreate(ProgramVersionText());
}

QAction* MainWindow::makeAction(const char* name, const QString& text, const QString& prompt)
{
    auto* a = new QAction(text, this);
    a->setObjectName(QString::fromLatin1(name));
    a->setStatusTip(prompt);
    return a;
}

QAction* MainWindow::action(const char* name) const
{
    return findChild<QAction*>(QString::fromLatin1(name));
}

void MainWindow::createActions()
{
    using icons::Kind;
    QAction* a = makeAction("connect", tr("连接到服务器(&C)..."), tr("连接到 Quarrow Server 管理界面"));
    a->setShortcut(Qt::Key_F5);
    connect(a, &QAction::triggered, this, [this] { m_frame->OnConnectCommand(); });
    a = makeAction("disconnect", tr("断开连接(&D)"), tr("断开与服务器的连接"));
    connect(a, &QAction::triggered, this, [this] { m_frame->OnDisconnectCommand(); });
    a = makeAction("exit", tr("退出(&Q)"), tr("在确认后退出 Quarrow Server"));
    a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(a, &QAction::triggered, this, &QWidget::close);

    a = makeAction("activate", tr("激活(&A)"), tr("切换联机与脱机模式"));
    a->setIcon(icons::Make(Kind::Activate));
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this] {
        m_frame->OnActiveCommand();
        UpdateCommands();
    });
    a = makeAction("lock", tr("锁定(&L)"), tr("锁定服务器，服务器将不允许任何新的连接"));
    a->setIcon(icons::Make(Kind::Lock));
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this] {
        m_frame->OnLockCommand();
        UpdateCommands();
    });

    a = makeAction("settings", tr("设置(&S)"), tr("显示选项对话框"));
    a->setIcon(icons::Make(Kind::Settings));
    a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    connect(a, &QAction::triggered, this, [this] { m_frame->OnSettingsCommand(); });
    a = makeAction("users", tr("用户(&U)"), tr("打开用户对话框"));
    connect(a, &QAction::triggered, this, [this] { m_frame->OnUsersCommand(); });
    a = makeAction("usersButton", tr("用户"), tr("显示用户帐户对话框"));
    a->setIcon(icons::Make(Kind::Users));
    connect(a, &QAction::triggered, this, [this] { m_frame->OnUsersCommand(); });
    a = makeAction("groups", tr("组(&G)"), tr("打开组对话框"));
    connect(a, &QAction::triggered, this, [this] { m_frame->OnGroupsCommand(); });
    a = makeAction("groupsButton", tr("组"), tr("显示用户组对话框"));
    a->setIcon(icons::Make(Kind::Groups));
    connect(a, &QAction::triggered, this, [this] { m_frame->OnGroupsCommand(); });
    a = makeAction("findInLog", tr("在日志中查找(&F)..."), tr("查找、筛选、暂停或保存日志"));
    a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(a, &QAction::triggered, this, [this] { m_status->OpenTools(); });
    a = makeAction("trafficGraph", tr("流量图(&T)"), tr("显示或隐藏最近几分钟的流量图"));
    a->setCheckable(true);
    a->setChecked(!m_traffic->isHidden());
    connect(a, &QAction::toggled, this, [this](bool shown) {
        m_traffic->setVisible(shown);
        QList<int> sizes = m_splitter->sizes();
        const int wanted = m_traffic->sizeHint().height();
        if (shown && sizes.size() == 3 && sizes[2] < wanted) {
            // A graph hidden from the start has no height of its own yet: the log gives it some.
            const int taken =
                qMin(wanted - sizes[2], qMax(0, sizes[0] - m_status->minimumSizeHint().height()));
            sizes[0] -= taken;
            sizes[2] += taken;
            m_splitter->setSizes(sizes);
        }
        COptions& options = m_frame->Options();
        if ((options.GetOptionNumber(COptions::TrafficGraphShown) != 0) != shown) {
            options.SetOptionNumber(COptions::TrafficGraphShown, shown ? 1 : 0);
        }
    });
    a = makeAction("about", tr("关于 Quarrow Server(&A)..."), tr("显示 Quarrow Server 的关于对话框"));
    a->setIcon(icons::Make(Kind::About));
    connect(a, &QAction::triggered, this, &MainWindow::ShowAboutBox);

    auto* names = new QActionGroup(this);
    names->setExclusive(true);
    a = makeAction("logicalNames", tr("逻辑文件名"), tr("在用户列表中的文件名称列显示逻辑文件名称"));
    a->setIcon(icons::Make(Kind::LogicalNames));
    a->setCheckable(true);
    names->addAction(a);
    connect(a, &QAction::triggered, this, [this] { setFilenameDisplay(false); });
    a = makeAction("physicalNames", tr("物理文件名"), tr("在用户列表中的文件名称列显示物理文件名称"));
    a->setIcon(icons::Make(Kind::PhysicalNames));
    a->setCheckable(true);
    names->addAction(a);
    connect(a, &QAction::triggered, this, [this] { setFilenameDisplay(true); });
    action(m_users.DisplayPhysicalNames() ? "physicalNames" : "logicalNames")->setChecked(true);

    // The tray menu's own labels for the same commands.
    a = makeAction("trayRestore", tr("恢复(&R)"), QString());
    connect(a, &QAction::triggered, this, &MainWindow::RestoreFromTray);
    a = makeAction("trayActivate", tr("切换服务器连接状态(&O)"), action("activate")->statusTip());
    a->setCheckable(true);
    connect(a, &QAction::triggered, action("activate"), &QAction::trigger);
    a = makeAction("trayLock", tr("锁定服务器(&L)"), action("lock")->statusTip());
    a->setCheckable(true);
    connect(a, &QAction::triggered, action("lock"), &QAction::trigger);
    a = makeAction("trayExit", tr("退出(&X)"), QString());
    connect(a, &QAction::triggered, this, &MainWindow::exitFromTray);
}

void MainWindow::createMenus()
{
    QMenu* file = menuBar()->addMenu(tr("文件(&F)"));
    file->addAction(action("connect"));
    file->addAction(action("disconnect"));
    file->addSeparator();
    file->addAction(action("exit"));
    QMenu* server = menuBar()->addMenu(tr("服务器(&S)"));
    server->addAction(action("activate"));
    server->addAction(action("lock"));
    QMenu* edit = menuBar()->addMenu(tr("编辑(&E)"));
    edit->addAction(action("settings"));
    edit->addAction(action("users"));
    edit->addAction(action("groups"));
    edit->addSeparator();
    edit->addAction(action("findInLog"));
    QMenu* view = menuBar()->addMenu(tr("查看(&V)"));
    view->addAction(action("trafficGraph"));
    QMenu* notifications = view->addMenu(tr("通知(&N)"));
    notifications->setObjectName(QStringLiteral("notificationsMenu"));
    const std::pair<NotifyKind, QString> kinds[] = {
        {NotifyKind::ConnectionLost, tr("与服务器的连接断开且无法恢复(&C)")},
        {NotifyKind::ServerState, tr("服务器被他人切换为脱机或锁定(&S)")},
        {NotifyKind::UserControlFailed, tr("踢出或禁止用户失败(&K)")},
    };
    for (const auto& [kind, label] : kinds) {
        QAction* toggle = notifications->addAction(label);
        toggle->setObjectName(QStringLiteral("notify%1").arg(static_cast<int>(kind)));
        toggle->setCheckable(true);
        const std::int64_t bit = std::int64_t(1) << static_cast<int>(kind);
        toggle->setChecked((m_frame->Options().GetOptionNumber(COptions::NotificationsOff) & bit) == 0);
        connect(toggle, &QAction::toggled, this, [this, bit](bool on) {
            COptions& options = m_frame->Options();
            const std::int64_t off = options.GetOptionNumber(COptions::NotificationsOff);
            options.SetOptionNumber(COptions::NotificationsOff, on ? (off & ~bit) : (off | bit));
        });
    }
    view->addMenu(new LanguageMenu(m_frame->Options(), this));
    QMenu* help = menuBar()->addMenu(tr("帮助(&H)"));
    help->addAction(action("about"));

    m_trayMenu = new QMenu(this);
    m_trayMenu->setObjectName(QStringLiteral("trayMenu"));
    m_trayMenu->addAction(action("trayRestore"));
    m_trayMenu->addSeparator();
    m_trayMenu->addAction(action("trayActivate"));
    m_trayMenu->addAction(action("trayLock"));
    m_trayMenu->addAction(action("trayExit"));
    m_tray->SetMenu(m_trayMenu, action("trayRestore"));
}

void MainWindow::createToolBars()
{
    QToolBar* main = addToolBar(QStringLiteral("main"));
    main->setObjectName(QStringLiteral("mainToolBar"));
    main->setMovable(true);
    main->setIconSize(QSize(16, 16));
    main->addAction(action("activate"));
    main->addAction(action("lock"));
    main->addSeparator();
    main->addAction(action("settings"));
    main->addAction(action("usersButton"));
    main->addAction(action("groupsButton"));
    main->addAction(action("about"));

    QToolBar* list = addToolBar(QStringLiteral("list"));
    list->setObjectName(QStringLiteral("listToolBar"));
    list->setIconSize(QSize(16, 16));
    list->addAction(action("logicalNames"));
    list->addAction(action("physicalNames"));
    m_sortMenu = new QMenu(this);
    m_sortMenu->setObjectName(QStringLiteral("sortMenu"));
    connect(m_sortMenu, &QMenu::aboutToShow, this, [this] { m_usersView->FillSortMenu(m_sortMenu); });
    auto* sort = new QToolButton(list);
    sort->setObjectName(QStringLiteral("sortButton"));
    sort->setIcon(icons::Make(icons::Kind::Sort));
    sort->setToolTip(tr("排序"));
    sort->setMenu(m_sortMenu);
    sort->setPopupMode(QToolButton::InstantPopup);
    list->addWidget(sort);
}

void MainWindow::createStatusBar()
{
    QStatusBar* bar = statusBar();
    m_message = new QLabel(tr("就绪"), bar);
    m_message->setObjectName(QStringLiteral("messagePane"));
    bar->addWidget(m_message, 1);
    m_statePane = new CServerStatePane(
        [this] {
            return CServerStatePane::t_reading{m_frame->StatusKind(), m_users.RowCount()};
        },
        bar);
    bar->addPermanentWidget(m_statePane);
    const QString startText(15, QLatin1Char(' '));
    const char* names[] = {"bytesReceivedPane", "receiveSpeedPane", "bytesSentPane", "sendSpeedPane"};
    const StatusPane order[] = {StatusPane::BytesReceived, StatusPane::ReceiveSpeed, StatusPane::BytesSent,
                                StatusPane::SendSpeed};
    for (int i = 0; i < 4; ++i) {
        auto* pane = new CStatusPane(startText, bar);
        pane->setObjectName(QString::fromLatin1(names[i]));
        m_panes[static_cast<std::size_t>(order[i])] = pane;
        bar->addPermanentWidget(pane);
    }
    m_receiveLight = new CLed(QColor(0, 200, 0), bar);
    m_receiveLight->setObjectName(QStringLiteral("receiveLight"));
    m_sendLight = new CLed(QColor(230, 0, 0), bar);
    m_sendLight->setObjectName(QStringLiteral("sendLight"));
    bar->addPermanentWidget(m_receiveLight);
    bar->addPermanentWidget(m_sendLight);
}

void MainWindow::restoreLayout()
{
    COptions& options = m_frame->Options();
    const auto saved = [&options](int item) {
        return QByteArray::fromBase64(QByteArray::fromStdString(options.GetOptionText(item)));
    };
    restoreGeometry(saved(COptions::MainWindowGeometry));
    restoreState(saved(COptions::MainWindowState));
    m_splitter->restoreState(saved(COptions::MainWindowSplitter));
    m_usersView->RestoreColumns(saved(COptions::UsersListColumns));
    // A window saved on a larger screen, or the start size at a large scale, still fits.
    FitToScreen(*this);
}

void MainWindow::saveLayout()
{
    COptions& options = m_frame->Options();
    const auto save = [&options](int item, const QByteArray& bytes) {
        const std::string text = bytes.toBase64().toStdString();
        if (options.GetOptionText(item) != text) {
            options.SetOptionText(item, text);
        }
    };
    save(COptions::MainWindowGeometry, saveGeometry());
    save(COptions::MainWindowState, saveState());
    save(COptions::MainWindowSplitter, m_splitter->saveState());
    save(COptions::UsersListColumns, m_usersView->SaveColumns());
}

void MainWindow::createTray()
{
    m_tray =
        new CSystemTray(icons::Make(icons::Kind::TrayDisconnected), QString::fromUtf8(kTrayToolTip), this);
}

CStatusPane* MainWindow::pane(StatusPane which) const
{
    return m_panes[static_cast<std::size_t>(which)];
}

CLed* MainWindow::light(ActivityLight which) const
{
    return which == ActivityLight::Receive ? m_receiveLight : m_sendLight;
}

void MainWindow::AddStatusLine(const std::string& text, int type)
{
    m_status->AddLine(text, type);
}

void MainWindow::SetPaneText(StatusPane which, const std::string& text)
{
    pane(which)->SetPaneText(fromUtf8(text));
}

void MainWindow::PulseLight(ActivityLight which)
{
    light(which)->Pulse();
}

void MainWindow::SetTrayLook(TrayLook look)
{
    if (m_trayLookSet && look == m_trayLook) {
        return;
    }
    m_trayLook = look;
    m_trayLookSet = true;
    if (look.IsAlternating()) {
        m_tray->SetIconList({trayIcon(look.first), trayIcon(look.second)}, look.intervalMs);
    } else {
        m_tray->SetIcon(trayIcon(look.first));
    }
}

void MainWindow::RefreshTrayIcon()
{
    m_tray->Refresh();
}

bool MainWindow::AskQuestion(const std::string& text)
{
    return messageboxes::AskYesNo(this, fromUtf8(text));
}

bool MainWindow::RunConnectDialog(CConnectDialog& dialog)
{
    m_titleServer.clear(); // the dialog may rename the saved server
    // A minimised or hidden window would keep its dialog out of sight with some window managers.
    ConnectDialogWindow window(dialog, isVisible() && !isMinimized() ? this : nullptr);
    return window.exec() == QDialog::Accepted;
}

std::optional<std::string> MainWindow::AskSshSecret(const std::string& prompt)
{
    const auto secret = messageboxes::AskSecret(this, tr("SSH 需要:\n") + fromUtf8(prompt));
    return secret ? std::optional<std::string>(secret->toStdString()) : std::nullopt;
}

bool MainWindow::AskToTrustHostKey(const std::string& text)
{
    return messageboxes::AskYesNoDefaultNo(this, fromUtf8(text));
}

bool MainWindow::ShowUnencryptedNotice(const std::string& text)
{
    return messageboxes::InformWithDontTellAgain(this, fromUtf8(text));
}

std::optional<int> MainWindow::RunOfflineDialog()
{
    OfflineAskWindow window(this);
    if (window.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return window.choice();
}

void MainWindow::Beep()
{
    QApplication::beep();
}

void MainWindow::Notify(NotifyKind kind, const std::string& text)
{
    const std::int64_t off = m_frame->Options().GetOptionNumber(COptions::NotificationsOff);
    if ((off & (std::int64_t(1) << static_cast<int>(kind))) == 0) {
        m_tray->ShowMessage(QStringLiteral("Quarrow server"), QString::fromStdString(text));
    }
}

void MainWindow::AddTraffic(int direction, std::int64_t bytes)
{
    m_traffic->AddTraffic(direction, bytes);
}

void MainWindow::updateTitle()
{
    COptions& options = m_frame->Options();
    const bool known = m_frame->HasSocket() || m_frame->IsReconnectArmed();
    const std::string address = options.GetOptionText(COptions::LastServerAddress);
    const int port = static_cast<int>(options.GetOptionNumber(COptions::LastServerPort));
    // The saved server's name, looked up once per server rather than at every state change.
    const std::string where = address + ":" + std::to_string(port);
    if (known && where != m_titleServer) {
        m_titleServer = where;
        m_titleName.clear();
        for (const t_serverlogin& saved : options.SavedServers()) {
            if (saved.address == address && saved.port == port) {
                m_titleName = saved.name;
                break;
            }
        }
    }
    const std::string title =
        ServerWindowTitle(m_titleName, known ? address : std::string(), port, m_frame->StatusKind());
    setWindowTitle(QString::fromStdString(title));
    m_tray->SetToolTip(QString::fromStdString(title));
}

void MainWindow::UpdateCommands()
{
    if (m_statePane != nullptr) {
        m_statePane->Refresh();
    }
    updateTitle();
    const bool loggedOn = m_frame->IsLoggedOn();
    const bool active = m_frame->IsServerActive();
    action("disconnect")->setEnabled(m_frame->HasSocket());
    for (const char* name : {"activate", "trayActivate"}) {
        action(name)->setEnabled(loggedOn);
        action(name)->setChecked(active);
    }
    for (const char* name : {"lock", "trayLock"}) {
        action(name)->setEnabled(loggedOn && active);
        action(name)->setChecked(m_frame->IsServerLocked());
    }
    for (const char* name : {"settings", "users", "usersButton", "groups", "groupsButton"}) {
        action(name)->setEnabled(loggedOn);
    }
}

std::unique_ptr<DataDialogInterface> MainWindow::CreateDataDialog(DataDialogKind kind, bool isLocal)
{
    // An open dialog's own status lines (a block it cannot build) go through the frame.
    const auto dialogStatus = [this] {
        return [this](const std::string& text, int type) { m_frame->ShowStatus(text, type); };
    };
    switch (kind) {
    case DataDialogKind::Settings:
        return std::make_unique<OptionsDataDialog>(m_frame->Options(), isLocal, this);
    case DataDialogKind::Users:
        return std::make_unique<UsersDataDialog>(isLocal, this, dialogStatus(), &m_frame->Options());
    case DataDialogKind::Groups:
        return std::make_unique<GroupsDataDialog>(isLocal, this, dialogStatus(), &m_frame->Options());
    }
    return nullptr;
}

void MainWindow::ShowAboutBox()
{
    AboutBox box(this);
    box.exec();
}

void MainWindow::RestoreFromTray()
{
    // Back to the size it had before it was minimised: a maximised window comes back maximised.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void MainWindow::setFilenameDisplay(bool physical)
{
    m_users.SetDisplayPhysicalNames(physical);
    m_frame->Options().SetOptionNumber(COptions::FilenameDisplay, physical ? 1 : 0);
}

void MainWindow::exitFromTray()
{
    // Never destroy the window under a running dialog: wait until it is closed.
    if (QApplication::activeModalWidget() != nullptr) {
        return;
    }
    close();
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Minimised, the window lives in the notification area; without one it stays in the task bar.
    if (event->type() == QEvent::WindowStateChange && isMinimized() &&
        QSystemTrayIcon::isSystemTrayAvailable()) {
        QMetaObject::invokeMethod(this, &QWidget::hide, Qt::QueuedConnection);
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (QApplication::activeModalWidget() != nullptr && QApplication::activeModalWidget() != this) {
        event->ignore();
        return;
    }
    if (!m_closing) {
        m_closing = true;
        // One save for all, so the end waits for the disk once.
        COptionsWriteBatch batch(m_frame->Options());
        saveLayout();
        m_frame->OnDestroy();
    }
    event->accept();
    QApplication::quit();
}
