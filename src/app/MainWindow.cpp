/*
 * Forms the main window: one tab for each server, with menus, tool bars, a tray icon and a saved
 * layout shared between them. The first tab holds the window's own settings and stays until the
 * window goes; the settings of the others are made from these. Menu commands act on the tab in
 * front, and tabs report back through TabChanged, TabTrayLookChanged and TabNotify, which refresh
 * the shared parts. Menus and dialogs run the event loop, so a tab index taken before one of them
 * has to be computed again afterwards.
 */
#include "app/MainWindow.h"

#include "local/Options.h"
#include "platform/qt/ContextMenuKey.h"
#include "platform/qt/MessageBoxes.h"
#include "platform/qt/ScreenFit.h"
#include "session/ConnectDialog.h"
#include "session/MainFrame.h"
#include "session/ui/ConnectDialogWindow.h"
#include "ui/common/Icons.h"
#include "views/ServerStatus.h"
#include "views/VersionText.h"
#include "views/ui/AboutBox.h"
#include "views/ui/DesktopIdentity.h"
#include "views/ui/FramePacer.h"
#include "views/ui/LanguageMenu.h"
#include "views/ui/ServerStatePane.h"
#include "views/ui/StatusCtrl.h"
#include "views/ui/StatusView.h"
#include "views/ui/SystemTray.h"
#include "views/ui/TrafficGraph.h"
#include "views/ui/UsersView.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <tuple>

namespace {

constexpr QSize kStartSize(900, 600);
constexpr int kTabLabelMs = 500;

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
    // Reached only by a value outside the four cases. Without a default label the compiler can
    // point out a kind that was added and not handled.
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

    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName(QStringLiteral("serverTabs"));
    // With one server the window is what it always was: no tab bar, no frame around the page.
    m_tabWidget->setDocumentMode(true);
    m_tabWidget->setTabBarAutoHide(true);
    m_tabWidget->setTabsClosable(true);
    m_tabWidget->setUsesScrollButtons(true);
    // The focus starts in the log, as it did before there were tabs.
    m_tabWidget->setFocusPolicy(Qt::NoFocus);
    setCentralWidget(m_tabWidget);
    // The first tab has to exist before the steps below, since options() and currentTab() read
    // m_tabs.front(). The currentChanged signal is connected only afterwards, so adding this tab
    // does not call onCurrentTabChanged in a half-built window.
    addTab(std::move(options));
    connect(m_tabWidget, &QTabWidget::currentChanged, this, &MainWindow::onCurrentTabChanged);
    connect(m_tabWidget, &QTabWidget::tabCloseRequested, this, [this](int index) { CloseTab(index); });
    m_tabWidget->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tabWidget->tabBar(), &QWidget::customContextMenuRequested, this, &MainWindow::showTabMenu);
    m_labelTimer.setInterval(kTabLabelMs);
    connect(&m_labelTimer, &QTimer::timeout, this, &MainWindow::refreshTabLabels);
    // refreshTabLabels writes only what differs, so a tick without news leaves the tab bar alone.
    m_labelTimer.start();

    // The order of these steps is fixed. createMenus hands its menu to the tray and finds the
    // actions by name, the tool bars take the same actions, and restoreLayout can only place tool
    // bars that exist. UpdateCommands comes last because it needs all the actions.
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
    // Removing pages changes the current tab, and that signal must not reach a window whose tabs
    // are being destroyed.
    disconnect(m_tabWidget, nullptr, this, nullptr);
    // The other servers' settings lean on the window's own, which its first tab holds.
    while (!m_tabs.empty()) {
        // Popping from the back destroys the first tab last. Leaving it to the vector would not
        // promise that order.
        m_tabs.pop_back();
    }
}

ServerTab& MainWindow::currentTab() const
{
    // The tab is matched by its page and not by an index, so the answer holds even while m_tabs
    // and the tab widget differ for a moment, as in CloseTab. A page without an entry falls back
    // to the first tab, which requires m_tabs not to be empty.
    const QWidget* page = m_tabWidget->currentWidget();
    for (const auto& each : m_tabs) {
        if (each->page() == page) {
            return *each;
        }
    }
    return *m_tabs.front();
}

COptions& MainWindow::options() const
{
    // These are the settings of the window as a whole, whichever tab is in front. What belongs to
    // one server is read through that tab's own frame.
    return m_tabs.front()->frame().Options();
}

int MainWindow::indexOf(const ServerTab& wanted) const
{
    return m_tabWidget->indexOf(wanted.page());
}

ServerTab& MainWindow::addTab(std::unique_ptr<COptions> tabOptions)
{
    const bool first = m_tabs.empty();
    auto created = std::make_unique<ServerTab>(*this, std::move(tabOptions), *statusBar(), height());
    ServerTab& added = *created;
    // Both m_tabs and the tab widget are appended to at the end, which keeps their indexes equal.
    // CloseTab relies on this when it uses a tab widget index in m_tabs.
    m_tabs.push_back(std::move(created));
    if (!first) {
        // A new server's panes start as the current one's are.
        added.page()->restoreState(currentTab().page()->saveState());
        // currentTab() still means the old tab here, because the new page is not yet in the tab
        // widget.
        added.usersView()->RestoreColumns(currentTab().usersView()->SaveColumns());
        // The tabs share one status bar, so the new one's panes stay hidden until
        // onCurrentTabChanged finds it in front.
        added.SetStatusBarShown(false);
    }
    const int index = m_tabWidget->addTab(added.page(), QString());
    if (index == 0) {
        // The window's own server stays; its connection is what the settings' last server names.
        m_tabWidget->tabBar()->setTabButton(0, QTabBar::RightSide, nullptr);
        // The style decides which side carries the close button, so both sides are cleared.
        // CloseTab refuses index 0 as well, for the shortcut and the menu.
        m_tabWidget->tabBar()->setTabButton(0, QTabBar::LeftSide, nullptr);
    }
    refreshTabLabels();
    return added;
}

ServerTab& MainWindow::OpenServerTab(const t_serverlogin& server)
{
    // The new tab stays behind the current one; ConnectInNewTab is the way that also brings it to
    // the front.
    ServerTab& opened = addTab(COptions::ForServer(options(), server));
    opened.Start(ProgramVersionText());
    return opened;
}

ServerTab* MainWindow::ConnectInNewTab()
{
    t_serverlogin blank;
    blank.address = kDefaultServerAddress;
    auto tabOptions = COptions::ForServer(options(), blank);
    {
        // Asked before the tab exists, so that Cancel leaves the window as it was. Its check box
        // says whether the server opens again at start (checked at first).
        CConnectDialog dialog(*tabOptions);
        // While the window is hidden or minimised the dialog gets no parent and opens as a window
        // of its own.
        ConnectDialogWindow window(dialog, isVisible() && !isMinimized() ? this : nullptr);
        // Once m_closing is set the layout is saved and the tabs are being closed, so no tab may
        // be added any more.
        if (window.exec() != QDialog::Accepted || m_closing) {
            return nullptr;
        }
    }
    // Moving the pointer into the tab leaves the settings object where it is, so this reference
    // stays good while the tab holds it.
    COptions& tabSettings = *tabOptions;
    // This option decides both whether Start asks for a server and whether the server opens again
    // next time. The dialog's answer to the second question is set aside while the first needs a
    // 1.
    const std::int64_t atStart = tabSettings.GetOptionNumber(COptions::AlwaysUseLastServer);
    tabSettings.SetOptionNumber(COptions::AlwaysUseLastServer, 1); // connects at once, not asked again
    ServerTab& opened = addTab(std::move(tabOptions));
    m_tabWidget->setCurrentIndex(indexOf(opened));
    opened.Start(ProgramVersionText());
    // With the dialog's box unchecked the option goes from 0 to 1 for Start and back to 0 here,
    // and saveLayout then leaves this server out of the list.
    tabSettings.SetOptionNumber(COptions::AlwaysUseLastServer, atStart);
    return &opened;
}

bool MainWindow::OpensAtStart(int index) const
{
    // For the first tab the option means connecting without being asked; for the others it also
    // makes saveLayout list the server for the next start.
    return tab(index).frame().Options().GetOptionNumber(COptions::AlwaysUseLastServer) != 0;
}

void MainWindow::SetOpensAtStart(int index, bool opens)
{
    // The window's own server: "Always use last server", as its connect dialog sets it.
    if (OpensAtStart(index) != opens) {
        tab(index).frame().Options().SetOptionNumber(COptions::AlwaysUseLastServer, opens ? 1 : 0);
    }
}

void MainWindow::showTabMenu(const QPoint& at)
{
    QTabBar* bar = m_tabWidget->tabBar();
    const int index = bar->tabAt(at);
    if (index < 0) {
        return;
    }
    // The tab is remembered by its address because its index can shift while the menu is open.
    ServerTab* server = &tab(index);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("tabMenu"));
    QAction* atStart = menu.addAction(tr("启动时打开(&T)"));
    atStart->setCheckable(true);
    atStart->setChecked(OpensAtStart(index));
    QAction* close = menu.addAction(action("closeTab")->text());
    close->setEnabled(index > 0);
    QAction* chosen = menu.exec(bar->mapToGlobal(at));
    // If a tab further left closed meanwhile, what was index 3 is now 2.
    const int now = indexOf(*server); // the menu ran the loop
    if (now < 0 || chosen == nullptr) {
        return;
    }
    if (chosen == atStart) {
        // The check mark has already flipped when exec() returns, so isChecked() is the new wish
        // and not the old state.
        SetOpensAtStart(now, atStart->isChecked());
    } else if (chosen == close) {
        CloseTab(now);
    }
}

bool MainWindow::CloseTab(int index)
{
    // Index 0 is the window's own server and cannot be closed. False tells the caller that nothing
    // was closed, be it for a bad index or for a "no" to the question.
    if (index <= 0 || index >= tabCount()) {
        return false;
    }
    ServerTab& closing = tab(index);
    if (closing.frame().HasSocket()) {
        // The tab comes to the front so that "the current connection" in the question means the
        // one being closed.
        m_tabWidget->setCurrentIndex(index);
        if (!messageboxes::AskYesNo(this, tr("你真的想要关闭当前连接吗?"))) {
            return false;
        }
        index = indexOf(closing); // the question ran the loop
        if (index <= 0) {
            return false;
        }
    }
    closing.Close();
    // The tab leaves m_tabs first and is destroyed last. removeTab can signal a change of tab, and
    // onCurrentTabChanged then walks a list without the closing tab, while its page still exists.
    auto owned = std::move(m_tabs[static_cast<std::size_t>(index)]);
    m_tabs.erase(m_tabs.begin() + index);
    m_tabWidget->removeTab(index);
    owned.reset();
    // Called outright because closing a tab behind the front one need not signal a change, while
    // the title and the closeTab command still depend on the number of tabs.
    onCurrentTabChanged();
    updateTrayLook();
    return true;
}

void MainWindow::onCurrentTabChanged()
{
    for (const auto& each : m_tabs) {
        each->SetStatusBarShown(each.get() == &currentTab());
    }
    // The keyboard goes on in the new server's log, as in a window just opened (the old page's
    // focus has gone wherever the hidden page left it).
    if (isActiveWindow()) {
        currentTab().statusView()->ctrl()->setFocus();
    }
    UpdateCommands();
}

void MainWindow::refreshTabLabels()
{
    if (m_tabWidget == nullptr) {
        return;
    }
    const QColor window = palette().color(QPalette::Window);
    for (int i = 0; i < tabCount(); ++i) {
        const t_serverglance glance = tab(i).Glance();
        const QString text = QString::fromStdString(ServerGlanceText(glance));
        // Setting a text or colour makes the tab bar lay out or paint again, so each is compared
        // first.
        if (m_tabWidget->tabText(i) != text) {
            m_tabWidget->setTabText(i, text);
            m_tabWidget->setTabToolTip(i, text);
        }
        QTabBar* bar = m_tabWidget->tabBar();
        const QColor colour = CServerStatePane::StateColour(ServerGlanceColourKind(glance), window);
        if (bar->tabTextColor(i) != colour) {
            bar->setTabTextColor(i, colour);
        }
        // A warning icon goes with a colour that differs from the server's plain kind, so the
        // difference can be seen without relying on colour.
        const bool marked = ServerGlanceColourKind(glance) != glance.kind;
        // This compares two yes-or-no values, whether a mark is wanted and whether an icon is
        // there. Only when they differ is the icon set, or removed by an empty QIcon.
        if (marked != !m_tabWidget->tabIcon(i).isNull()) {
            m_tabWidget->setTabIcon(i,
                                    marked ? style()->standardIcon(QStyle::SP_MessageBoxWarning) : QIcon());
        }
    }
}

void MainWindow::Start()
{
    // The settings' own reports follow the version line, which is the log's first line; the
    // connect dialog that may open meanwhile runs the queue that delivers them.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The reporter looks up m_tabs.front() at each report, so reports on the window's
            // settings go to the first tab's log whichever tab is in front.
            options().SetReporter([this](const std::string& text, int type) {
                m_tabs.front()->frame().ShowStatus(text, type);
            });
        },
        Qt::QueuedConnection);
    // The other servers first: they connect at once, while the window's own may ask where to.
    COptions& own = options();
    t_savedserver last;
    last.address = own.GetOptionText(COptions::LastServerAddress);
    last.port = static_cast<int>(own.GetOptionNumber(COptions::LastServerPort));
    // The SSH target counts only while the SSH option is on; otherwise a target left in the
    // settings would make the same server look like another one.
    if (own.GetOptionNumber(COptions::LastServerViaSsh) != 0) {
        last.ssh = own.GetOptionText(COptions::LastServerSshTarget);
    }
    const bool ownConnectsAtOnce = own.GetOptionNumber(COptions::AlwaysUseLastServer) != 0;
    for (const t_serverlogin& server : own.ServersAtStart()) {
        const t_savedserver saved{server.name, server.address, server.port, {}, server.ssh, {}, false, 0};
        // A listed server is skipped only if the first tab is about to connect to it without
        // asking. If the first tab asks, the user may pick another server, so the listed one still
        // gets its tab.
        if (!(ownConnectsAtOnce && IsSameServer(saved, last))) {
            OpenServerTab(server);
        }
    }
    m_tabs.front()->Start(ProgramVersionText());
}

QAction* MainWindow::makeAction(const char* name, const QString& text, const QString& prompt)
{
    auto* a = new QAction(text, this);
    // action() finds an action by this name, so it must be unique among the window's children.
    a->setObjectName(QString::fromLatin1(name));
    a->setStatusTip(prompt);
    return a;
}

QAction* MainWindow::action(const char* name) const
{
    // An unknown name gives null. Callers use the result unchecked, so their names must match
    // those in createActions; UpdateCommands alone tests for null, to notice a window still being
    // built.
    return findChild<QAction*>(QString::fromLatin1(name));
}

void MainWindow::createActions()
{
    using icons::Kind;
    QAction* a = makeAction("connect", tr("连接到服务器(&C)..."), tr("连接到 Quarrow Server 管理界面"));
    a->setShortcut(Qt::Key_F5);
    connect(a, &QAction::triggered, this, [this] { frame().OnConnectCommand(); });
    a = makeAction("connectInNewTab", tr("在新标签中连接(&N)..."),
                   tr("在新的标签中连接到另一台 Quarrow Server"));
    a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    connect(a, &QAction::triggered, this, [this] { ConnectInNewTab(); });
    a = makeAction("closeTab", tr("关闭标签(&W)"), tr("断开并关闭当前服务器的标签"));
    a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    connect(a, &QAction::triggered, this, [this] { CloseTab(m_tabWidget->currentIndex()); });
    a = makeAction("disconnect", tr("断开连接(&D)"), tr("断开与服务器的连接"));
    connect(a, &QAction::triggered, this, [this] { frame().OnDisconnectCommand(); });
    a = makeAction("exit", tr("退出(&Q)"), tr("在确认后退出 Quarrow Server"));
    a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(a, &QAction::triggered, this, &QWidget::close);

    a = makeAction("activate", tr("激活(&A)"), tr("切换联机与脱机模式"));
    a->setIcon(icons::Make(Kind::Activate));
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this] {
        frame().OnActiveCommand();
        // The click has already flipped the check mark. UpdateCommands sets it back to the state
        // the session reports, so the mark does not run ahead of the server.
        UpdateCommands();
    });
    a = makeAction("lock", tr("锁定(&L)"), tr("锁定服务器，服务器将不允许任何新的连接"));
    a->setIcon(icons::Make(Kind::Lock));
    a->setCheckable(true);
    connect(a, &QAction::triggered, this, [this] {
        frame().OnLockCommand();
        UpdateCommands();
    });

    a = makeAction("settings", tr("设置(&S)"), tr("显示选项对话框"));
    a->setIcon(icons::Make(Kind::Settings));
    a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    connect(a, &QAction::triggered, this, [this] { frame().OnSettingsCommand(); });
    a = makeAction("users", tr("用户(&U)"), tr("打开用户对话框"));
    connect(a, &QAction::triggered, this, [this] { frame().OnUsersCommand(); });
    // A second action for the "users" command, with an icon and a label without a menu letter, for
    // the tool bar. UpdateCommands enables the two together; "groups" and "groupsButton" form the
    // same kind of pair.
    a = makeAction("usersButton", tr("用户"), tr("显示用户帐户对话框"));
    a->setIcon(icons::Make(Kind::Users));
    connect(a, &QAction::triggered, this, [this] { frame().OnUsersCommand(); });
    a = makeAction("groups", tr("组(&G)"), tr("打开组对话框"));
    connect(a, &QAction::triggered, this, [this] { frame().OnGroupsCommand(); });
    a = makeAction("groupsButton", tr("组"), tr("显示用户组对话框"));
    a->setIcon(icons::Make(Kind::Groups));
    connect(a, &QAction::triggered, this, [this] { frame().OnGroupsCommand(); });
    a = makeAction("findInLog", tr("在日志中查找(&F)..."), tr("查找、筛选、暂停或保存日志"));
    a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(a, &QAction::triggered, this, [this] { statusView()->OpenTools(); });
    a = makeAction("trafficGraph", tr("流量图(&T)"), tr("显示或隐藏最近几分钟的流量图"));
    a->setCheckable(true);
    // Set before the handler is connected, so the starting state is not written back to the
    // settings. isHidden() is asked because isVisible() is false for everything in a window not
    // yet shown.
    a->setChecked(!trafficGraph()->isHidden());
    connect(a, &QAction::toggled, this, [this](bool shown) {
        for (const auto& each : m_tabs) {
            QSplitter* splitter = each->page();
            each->SetTrafficGraphShown(shown);
            QList<int> sizes = splitter->sizes();
            const int wanted = each->trafficGraph()->sizeHint().height();
            if (shown && sizes.size() == 3 && sizes[2] < wanted) {
                // A graph hidden from the start has no height of its own yet: the log gives it some.
                const int taken = qMin(wanted - sizes[2],
                                       qMax(0, sizes[0] - each->statusView()->minimumSizeHint().height()));
                // With panes of 400, 200 and 0, a wanted height of 120 and a log minimum of 80,
                // taken is 120 and the panes become 280, 200 and 120. A log of only 150 can spare
                // 70. The sum stays the same.
                sizes[0] -= taken;
                sizes[2] += taken;
                splitter->setSizes(sizes);
            }
        }
        COptions& settings = options();
        if ((settings.GetOptionNumber(COptions::TrafficGraphShown) != 0) != shown) {
            settings.SetOptionNumber(COptions::TrafficGraphShown, shown ? 1 : 0);
        }
    });
    // From server to server by keyboard, wherever the focus is (the log would keep Ctrl+Tab).
    for (const auto& [name, key, step] :
         {std::tuple{"nextTab", Qt::Key_PageDown, 1}, std::tuple{"previousTab", Qt::Key_PageUp, -1}}) {
        a = makeAction(name, QString(), QString());
        a->setShortcut(QKeySequence(Qt::CTRL | key));
        // These two are in no menu or tool bar, and a shortcut works only for an action that has
        // been added to a widget.
        addAction(a);
        connect(a, &QAction::triggered, this, [this, step = step] {
            const int count = m_tabWidget->count();
            // Adding count keeps the left side of % from going negative. With three tabs, a step
            // back from 0 gives (0 - 1 + 3) % 3 = 2, and a step on from 2 gives (2 + 1 + 3) % 3 =
            // 0.
            m_tabWidget->setCurrentIndex((m_tabWidget->currentIndex() + step + count) % count);
        });
    }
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
    // setChecked does not emit triggered, so showing the stored choice does not store it again.
    action(currentTab().users().DisplayPhysicalNames() ? "physicalNames" : "logicalNames")->setChecked(true);

    // The tray menu's own labels for the same commands.
    a = makeAction("trayRestore", tr("恢复(&R)"), QString());
    connect(a, &QAction::triggered, this, &MainWindow::RestoreFromTray);
    a = makeAction("trayActivate", tr("切换服务器连接状态(&O)"), action("activate")->statusTip());
    a->setCheckable(true);
    // Passed on to the window's own action, whose handler ends in UpdateCommands, and that sets
    // the check marks of both.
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
    file->addAction(action("connectInNewTab"));
    file->addAction(action("disconnect"));
    file->addAction(action("closeTab"));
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
        // The option holds one bit for each kind that is switched off, so 0 means all are shown. A
        // kind with the value 2 has the bit 1 << 2 = 4.
        const std::int64_t bit = std::int64_t(1) << static_cast<int>(kind);
        toggle->setChecked((options().GetOptionNumber(COptions::NotificationsOff) & bit) == 0);
        connect(toggle, &QAction::toggled, this, [this, bit](bool on) {
            COptions& settings = options();
            // Read again at each toggle, since the other entries change the same number. With 5
            // stored, switching on the kind of bit 4 leaves 1, and switching it off again gives 5.
            const std::int64_t off = settings.GetOptionNumber(COptions::NotificationsOff);
            settings.SetOptionNumber(COptions::NotificationsOff, on ? (off & ~bit) : (off | bit));
        });
    }
    view->addMenu(new LanguageMenu(options(), this));
    QMenu* help = menuBar()->addMenu(tr("帮助(&H)"));
    help->addAction(action("about"));

    m_trayMenu = new QMenu(this);
    m_trayMenu->setObjectName(QStringLiteral("trayMenu"));
    m_trayMenu->addAction(action("trayRestore"));
    // Kept as the place before which fillTrayServers inserts the servers' entries.
    m_trayServersEnd = m_trayMenu->addSeparator();
    connect(m_trayMenu, &QMenu::aboutToShow, this, &MainWindow::fillTrayServers);
    m_trayMenu->addAction(action("trayActivate"));
    m_trayMenu->addAction(action("trayLock"));
    m_trayMenu->addAction(action("trayExit"));
    m_tray->SetMenu(m_trayMenu, action("trayRestore"));
}

void MainWindow::createToolBars()
{
    QToolBar* main = addToolBar(QStringLiteral("main"));
    // saveState and restoreState know a tool bar by its object name, so a new name would lose its
    // saved place.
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
    // Filled at each opening, so the menu fits the users list of the tab then in front.
    connect(m_sortMenu, &QMenu::aboutToShow, this, [this] { usersView()->FillSortMenu(m_sortMenu); });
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
}

void MainWindow::restoreLayout()
{
    COptions& settings = options();
    const auto saved = [&settings](int item) {
        // The layout is stored as base64 because options hold text. With nothing saved this gives
        // empty bytes, which Qt's own restore functions refuse, leaving the window as it was
        // built.
        return QByteArray::fromBase64(QByteArray::fromStdString(settings.GetOptionText(item)));
    };
    restoreGeometry(saved(COptions::MainWindowGeometry));
    restoreState(saved(COptions::MainWindowState));
    m_tabs.front()->page()->restoreState(saved(COptions::MainWindowSplitter));
    m_tabs.front()->usersView()->RestoreColumns(saved(COptions::UsersListColumns));
    // A window saved on a larger screen, or the start size at a large scale, still fits.
    FitToScreen(*this);
}

void MainWindow::saveLayout()
{
    COptions& settings = options();
    const auto save = [&settings](int item, const QByteArray& bytes) {
        const std::string text = bytes.toBase64().toStdString();
        // An unchanged value is not set again, which saves a needless change of the settings.
        if (settings.GetOptionText(item) != text) {
            settings.SetOptionText(item, text);
        }
    };
    save(COptions::MainWindowGeometry, saveGeometry());
    save(COptions::MainWindowState, saveState());
    save(COptions::MainWindowSplitter, m_tabs.front()->page()->saveState());
    save(COptions::UsersListColumns, m_tabs.front()->usersView()->SaveColumns());
    // The other servers open again at start, in their order.
    std::vector<t_serverlogin> others;
    // Starts at 1 because the first tab's server is kept in the LastServer options. With no other
    // server to reopen, the empty list replaces the stored one.
    for (int i = 1; i < tabCount(); ++i) {
        if (OpensAtStart(i)) {
            others.push_back(tab(i).Server());
        }
    }
    settings.SetServersAtStart(others);
}

void MainWindow::createTray()
{
    m_tray =
        new CSystemTray(icons::Make(icons::Kind::TrayDisconnected), QString::fromUtf8(kTrayToolTip), this);
}

void MainWindow::AddStatusLine(const std::string& text, int type)
{
    // Calls made to the window itself go to whichever tab is in front at that moment, here and in
    // the methods that follow. RefreshTrayIcon differs, as the tray icon belongs to all tabs.
    currentTab().AddStatusLine(text, type);
}

void MainWindow::SetPaneText(StatusPane which, const std::string& text)
{
    currentTab().SetPaneText(which, text);
}

void MainWindow::PulseLight(ActivityLight which)
{
    currentTab().PulseLight(which);
}

void MainWindow::AddTraffic(int direction, std::int64_t bytes)
{
    currentTab().AddTraffic(direction, bytes);
}

void MainWindow::Notify(NotifyKind kind, const std::string& text)
{
    currentTab().Notify(kind, text);
}

void MainWindow::SetTrayLook(TrayLook look)
{
    currentTab().SetTrayLook(look);
}

void MainWindow::RefreshTrayIcon()
{
    RefreshTray();
}

bool MainWindow::AskQuestion(const std::string& text)
{
    return currentTab().AskQuestion(text);
}

bool MainWindow::RunConnectDialog(CConnectDialog& dialog)
{
    return currentTab().RunConnectDialog(dialog);
}

std::optional<std::string> MainWindow::AskSshSecret(const std::string& prompt)
{
    return currentTab().AskSshSecret(prompt);
}

bool MainWindow::AskToTrustHostKey(const std::string& text)
{
    return currentTab().AskToTrustHostKey(text);
}

bool MainWindow::ShowUnencryptedNotice(const std::string& text)
{
    return currentTab().ShowUnencryptedNotice(text);
}

std::optional<int> MainWindow::RunOfflineDialog()
{
    return currentTab().RunOfflineDialog();
}

void MainWindow::Beep()
{
    currentTab().Beep();
}

std::unique_ptr<DataDialogInterface> MainWindow::CreateDataDialog(DataDialogKind kind, bool isLocal)
{
    return currentTab().CreateDataDialog(kind, isLocal);
}

QWidget* MainWindow::DialogParentFor(ServerTab& asking)
{
    // The dialog is about this server: its tab comes to the front first.
    const int index = indexOf(asking);
    if (index >= 0 && index != m_tabWidget->currentIndex()) {
        // The change of tab runs onCurrentTabChanged, so title, status bar and commands already
        // fit this server when the dialog opens.
        m_tabWidget->setCurrentIndex(index);
    }
    return this;
}

void MainWindow::TabChanged(ServerTab& changed)
{
    // Title and commands show the front server only, so a change in a tab behind it needs just the
    // labels.
    if (&changed == &currentTab()) {
        UpdateCommands();
    }
    refreshTabLabels();
}

void MainWindow::TabTrayLookChanged()
{
    updateTrayLook();
}

void MainWindow::updateTrayLook()
{
    std::vector<TrayLook> looks;
    for (const auto& each : m_tabs) {
        looks.push_back(each->trayLook());
    }
    const TrayLook look = WorstTrayLook(looks);
    // Tabs are made before the tray, so m_tray can still be null; the look is then not remembered
    // and counts as new next time. Leaving an unchanged look alone keeps alternating icons from
    // starting over. m_trayLookSet tells "none yet" from a first look that equals the member's
    // initial value.
    if (m_tray == nullptr || (m_trayLookSet && look == m_trayLook)) {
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

void MainWindow::RefreshTray()
{
    m_tray->Refresh();
}

void MainWindow::TabNotify(ServerTab& from, NotifyKind kind, const std::string& text)
{
    const std::int64_t off = options().GetOptionNumber(COptions::NotificationsOff);
    // A set bit means this kind is switched off, as the notifications menu stores it.
    if ((off & (std::int64_t(1) << static_cast<int>(kind))) != 0) {
        return;
    }
    QString title = QStringLiteral("Quarrow server");
    if (tabCount() > 1) {
        title += QStringLiteral(" - ") + QString::fromStdString(ServerGlanceName(from.Glance()));
    }
    m_tray->ShowMessage(title, QString::fromStdString(text));
}

void MainWindow::fillTrayServers()
{
    // exchange() empties the member before the loop, so no entry stays listed once it is due for
    // deletion. deleteLater waits for the event loop, in case an entry is still delivering a
    // signal.
    for (QMenu* entry : std::exchange(m_trayServerMenus, {})) {
        m_trayMenu->removeAction(entry->menuAction());
        entry->deleteLater();
    }
    if (m_trayServersStart != nullptr) {
        m_trayMenu->removeAction(m_trayServersStart);
        delete std::exchange(m_trayServersStart, nullptr);
    }
    const bool several = tabCount() > 1;
    // One server keeps the menu as it always was; several get one entry each, with its commands.
    action("trayActivate")->setVisible(!several);
    action("trayLock")->setVisible(!several);
    if (!several) {
        return;
    }
    m_trayServersStart = m_trayMenu->insertSeparator(m_trayServersEnd);
    for (int i = 0; i < tabCount(); ++i) {
        ServerTab* server = &tab(i);
        CMainFrame& session = server->frame();
        auto* entry = new QMenu(QString::fromStdString(ServerGlanceText(server->Glance())), m_trayMenu);
        entry->setObjectName(QStringLiteral("trayServer%1").arg(i));
        entry->setIcon(trayIcon(server->trayLook().first)); // each server's own look at a glance
        // Turns a command into a handler for one server: its tab comes to the front, the command
        // runs on it, and the shared buttons are refreshed. The command therefore acts on this
        // server and not on the one that was in front.
        const auto onServer = [this, server](auto command) {
            return [this, server, command] {
                const int index = indexOf(*server);
                if (index < 0) {
                    return; // closed meanwhile
                }
                m_tabWidget->setCurrentIndex(index);
                command(*server);
                UpdateCommands();
            };
        };
        QAction* show = entry->addAction(tr("显示(&S)"));
        connect(show, &QAction::triggered, this, onServer([this](ServerTab&) { RestoreFromTray(); }));
        QAction* activate = entry->addAction(action("trayActivate")->text());
        activate->setCheckable(true);
        activate->setChecked(session.IsServerActive());
        activate->setEnabled(session.IsLoggedOn());
        connect(activate, &QAction::triggered, this,
                onServer([](ServerTab& target) { target.frame().OnActiveCommand(); }));
        QAction* lock = entry->addAction(action("trayLock")->text());
        lock->setCheckable(true);
        lock->setChecked(session.IsServerLocked());
        // Locking needs an active server, the same rule UpdateCommands applies to "lock" and
        // "trayLock".
        lock->setEnabled(session.IsLoggedOn() && session.IsServerActive());
        connect(lock, &QAction::triggered, this,
                onServer([](ServerTab& target) { target.frame().OnLockCommand(); }));
        // Inserting each entry before the same separator keeps them in the order of the tabs.
        m_trayMenu->insertMenu(m_trayServersEnd, entry);
        m_trayServerMenus.push_back(entry);
    }
}

void MainWindow::updateTitle()
{
    ServerTab& current = currentTab();
    CMainFrame& session = current.frame();
    COptions& settings = session.Options();
    // The settings still hold an address after disconnecting, but the title shows it only while
    // there is a socket or a reconnect is pending.
    const bool known = session.HasSocket() || session.IsReconnectArmed();
    const std::string address = settings.GetOptionText(COptions::LastServerAddress);
    const int port = static_cast<int>(settings.GetOptionNumber(COptions::LastServerPort));
    const std::string name = known ? current.SavedName() : std::string();
    const std::string title =
        ServerWindowTitle(name, known ? address : std::string(), port, session.StatusKind());
    setWindowTitle(QString::fromStdString(title));
    if (tabCount() == 1) {
        m_tray->SetToolTip(QString::fromStdString(title));
        return;
    }
    // Every server, one line each; the tray cuts what does not fit.
    QStringList lines;
    for (int i = 0; i < tabCount(); ++i) {
        lines << QString::fromStdString(ServerGlanceText(tab(i).Glance()));
    }
    m_tray->SetToolTip(lines.join(QLatin1Char('\n')));
}

void MainWindow::UpdateCommands()
{
    // A tab can report a change before createActions has run, and the lookups below would then
    // give null.
    if (m_tabWidget == nullptr || action("disconnect") == nullptr) {
        return; // still being built
    }
    currentTab().statePane()->Refresh();
    updateTitle();
    CMainFrame& session = frame();
    const bool loggedOn = session.IsLoggedOn();
    const bool active = session.IsServerActive();
    action("disconnect")->setEnabled(session.HasSocket());
    action("closeTab")->setVisible(tabCount() > 1);
    action("closeTab")->setEnabled(m_tabWidget->currentIndex() > 0);
    for (const char* name : {"activate", "trayActivate"}) {
        action(name)->setEnabled(loggedOn);
        // setChecked does not emit triggered, so bringing the mark in line with the server sends
        // it no command.
        action(name)->setChecked(active);
    }
    for (const char* name : {"lock", "trayLock"}) {
        action(name)->setEnabled(loggedOn && active);
        action(name)->setChecked(session.IsServerLocked());
    }
    for (const char* name : {"settings", "users", "usersButton", "groups", "groupsButton"}) {
        action(name)->setEnabled(loggedOn);
    }
    action(currentTab().users().DisplayPhysicalNames() ? "physicalNames" : "logicalNames")->setChecked(true);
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
    // The choice applies to the user lists of all tabs at once but is stored only once, in the
    // window's own settings.
    for (const auto& each : m_tabs) {
        each->users().SetDisplayPhysicalNames(physical);
    }
    options().SetOptionNumber(COptions::FilenameDisplay, physical ? 1 : 0);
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
        // Queued, so that the window is hidden only after the minimising event has been handled in
        // full.
        QMetaObject::invokeMethod(this, &QWidget::hide, Qt::QueuedConnection);
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The desktop can ask to close while a dialog is open. Refusing keeps the dialog's parent and
    // its server tab in place until the dialog has ended.
    if (QApplication::activeModalWidget() != nullptr && QApplication::activeModalWidget() != this) {
        event->ignore();
        return;
    }
    // quit() can itself send close events to open windows, so this method may run again. The flag
    // keeps the second run from saving and closing once more.
    if (!m_closing) {
        m_closing = true;
        // One save for all, so the end waits for the disk once.
        COptionsWriteBatch batch(options());
        // Saved before the tabs close, because it asks them for their pane sizes, columns and
        // servers.
        saveLayout();
        for (const auto& each : m_tabs) {
            each->Close();
        }
    }
    event->accept();
    // The end is requested outright and not left to the closing of the last window, as this window
    // may be hidden in the notification area at the time.
    QApplication::quit();
}
