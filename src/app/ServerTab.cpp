/*
 * Builds one server's page and status bar widgets around a session frame, and carries calls
 * between them. Actions in the list view go down to the frame through callbacks. Log lines, pane
 * texts, traffic and questions come back up through the MainWindowInterface methods, which pass
 * them to a widget, a dialog or the host. The frame and the widgets share the connection list
 * m_users, so the frame has to exist before the page is built and the widgets have to go before
 * the frame does.
 */
#include "app/ServerTab.h"

#include "accounts/ui/AccountsDataDialog.h"
#include "local/Options.h"
#include "platform/qt/MessageBoxes.h"
#include "session/MainFrame.h"
#include "session/ui/ConnectDialogWindow.h"
#include "session/ui/OfflineAskWindow.h"
#include "settings/ui/OptionsDataDialog.h"
#include "views/ui/Led.h"
#include "views/ui/LogLineLink.h"
#include "views/ui/ServerStatePane.h"
#include "views/ui/StatusPane.h"
#include "views/ui/StatusView.h"
#include "views/ui/TrafficGraph.h"
#include "views/ui/UsersPane.h"
#include "views/ui/UsersView.h"

#include <QApplication>
#include <QSplitter>
#include <QStatusBar>

namespace {

constexpr int kListPaneHeight = 150;

// The length is passed along, so a text with a null byte inside is not cut short there.
QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

ServerTab::ServerTab(ServerTabHost& host, std::unique_ptr<COptions> options, QStatusBar& bar, int pageHeight)
    : m_host(host)
{
    // Comes before the two create calls, since createPage reads the frame's options at once. The
    // frame receives this tab while all widget pointers are still null.
    m_frame = std::make_unique<CMainFrame>(std::move(options), m_users, *this);
    createPage(pageHeight);
    createStatusWidgets(bar);
}

ServerTab::~ServerTab()
{
    // Skipped if Close() already ran, so the frame's OnDestroy is called once. It runs while the
    // widgets still exist, because the frame reaches them through this tab.
    if (!m_closed) {
        m_frame->OnDestroy();
    }
    // The panes draw from the connection list and the session, members that die before they would.
    delete m_splitter;
    // These are children of the window's status bar, not of the page, so deleting the splitter
    // does not remove them.
    for (QWidget* widget : statusWidgets()) {
        delete widget;
    }
    // Left to member destruction, the frame would go only after m_name and m_nameFor, which are
    // declared later.
    m_frame.reset();
}

// The destructor and SetStatusBarShown both work from this list. A status widget left out of it
// would stay in the bar after its tab is gone, and would not be hidden with the others.
std::array<QWidget*, 7> ServerTab::statusWidgets() const
{
    return {m_statePane, m_panes[0], m_panes[1], m_panes[2], m_panes[3], m_receiveLight, m_sendLight};
}

void ServerTab::createPage(int pageHeight)
{
    COptions& settings = m_frame->Options();
    // Panes first: the log, then the connection list, then the saved list choices.
    m_splitter = new QSplitter(Qt::Vertical);
    m_splitter->setObjectName(QStringLiteral("splitter"));
    m_status = new CStatusView(m_splitter);
    m_usersView = new CUsersView(
        m_users,
        [this](std::uint64_t connection, AdminMessageId id, const std::vector<std::uint8_t>& payload,
               const std::string& what) {
            return m_frame->SendOnConnection(connection, id, payload.data(), payload.size(), what);
        },
        m_splitter);
    // Asked through a callback rather than stored, so the view gets the connection the frame has
    // at that moment, also after a reconnect.
    m_usersView->SetConnectionSource([this] { return m_frame->LoggedOnConnection(); });
    m_usersView->SetStatusReporter(
        [this](const std::string& text, int type) { m_frame->ShowStatus(text, type); });
    m_usersView->SetFailureNotifier([this](const std::string& text) {
        m_frame->ShowStatus(text, LogLineType::Error);
        Notify(NotifyKind::UserControlFailed, text);
    });
    m_traffic = new CTrafficGraph(m_splitter);
    // The addWidget calls fix the order, not the order of creation, as a widget already in the
    // splitter moves to the end. The stretch factors and sizes below rely on log 0, list 1, graph
    // 2.
    m_splitter->addWidget(m_status);
    auto* usersPane = new UsersPane(m_usersView, m_splitter);
    m_splitter->addWidget(usersPane);
    LinkLogLinesToUsers(*m_status->ctrl(), *usersPane, *m_usersView,
                        [this] { return m_frame->IsLoggedOn(); });
    m_splitter->addWidget(m_traffic);
    // Extra height goes to the log when the window grows; the list and the graph keep theirs.
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);
    m_splitter->setStretchFactor(2, 0);
    m_splitter->setChildrenCollapsible(false);
    // The graph starts hidden, and the list itself (below its filter field) 150 pixels high.
    const bool graphShown = settings.GetOptionNumber(COptions::TrafficGraphShown) != 0;
    m_traffic->setVisible(graphShown);
    const int graphHeight = graphShown ? m_traffic->sizeHint().height() : 0;
    const int paneHeight = kListPaneHeight + usersPane->ListOffset();
    // The log gets what is left. With a page height of 600, a ListOffset() of 30 and the graph
    // hidden, the sizes are 420, 180 and 0.
    m_splitter->setSizes({pageHeight - paneHeight - graphHeight, paneHeight, graphHeight});
    m_users.SetDisplayPhysicalNames(settings.GetOptionNumber(COptions::FilenameDisplay) != 0);
    m_users.ApplyUserSorting(static_cast<int>(settings.GetOptionNumber(COptions::UserSorting)));
    // Read back from the list, which has turned the one saved number into a column and a
    // direction, so the view matches the order actually applied.
    m_usersView->SetSortColumn(m_users.SortColumn(), m_users.SortDirection());
}

void ServerTab::createStatusWidgets(QStatusBar& bar)
{
    m_statePane = new CServerStatePane(
        [this] {
            return CServerStatePane::t_reading{m_frame->StatusKind(), m_users.RowCount()};
        },
        &bar);
    bar.addPermanentWidget(m_statePane);
    const QString startText(15, QLatin1Char(' '));
    const char* names[] = {"bytesReceivedPane", "receiveSpeedPane", "bytesSentPane", "sendSpeedPane"};
    const StatusPane order[] = {StatusPane::BytesReceived, StatusPane::ReceiveSpeed, StatusPane::BytesSent,
                                StatusPane::SendSpeed};
    // The loop index sets the place in the bar and pairs names with order, while the slot in
    // m_panes comes from the enum value. Rearranging the bar means changing both arrays together;
    // pane() still finds the right widget.
    for (int i = 0; i < 4; ++i) {
        auto* pane = new CStatusPane(startText, &bar);
        pane->setObjectName(QString::fromLatin1(names[i]));
        m_panes[static_cast<std::size_t>(order[i])] = pane;
        bar.addPermanentWidget(pane);
    }
    m_receiveLight = new CLed(QColor(0, 200, 0), &bar);
    m_receiveLight->setObjectName(QStringLiteral("receiveLight"));
    m_sendLight = new CLed(QColor(230, 0, 0), &bar);
    m_sendLight->setObjectName(QStringLiteral("sendLight"));
    bar.addPermanentWidget(m_receiveLight);
    bar.addPermanentWidget(m_sendLight);
}

void ServerTab::Start(const std::string& versionLine)
{
    m_frame->OnCreate(versionLine);
}

void ServerTab::Close()
{
    if (!m_closed) {
        // Set before the call, so a Close() that arrives during OnDestroy does nothing.
        m_closed = true;
        m_frame->OnDestroy();
    }
}

CStatusPane* ServerTab::pane(StatusPane which) const
{
    return m_panes[static_cast<std::size_t>(which)];
}

CLed* ServerTab::light(ActivityLight which) const
{
    return which == ActivityLight::Receive ? m_receiveLight : m_sendLight;
}

void ServerTab::SetStatusBarShown(bool shown)
{
    for (QWidget* widget : statusWidgets()) {
        widget->setVisible(shown);
    }
}

// Changes visibility only; the TrafficGraphShown option is not written here.
void ServerTab::SetTrafficGraphShown(bool shown)
{
    m_traffic->setVisible(shown);
}

const std::string& ServerTab::SavedName()
{
    COptions& options = m_frame->Options();
    const std::string address = options.GetOptionText(COptions::LastServerAddress);
    const int port = static_cast<int>(options.GetOptionNumber(COptions::LastServerPort));
    const std::string where = address + ":" + std::to_string(port);
    // The key is address and port, such as "alpha:9000". While it stays the same, the saved list
    // is not searched again, so a name changed there shows only after m_nameFor is cleared.
    if (where != m_nameFor) {
        m_nameFor = where;
        // Cleared first, so a server that is not in the list gets an empty name, which is
        // remembered too. With duplicates the first match wins.
        m_name.clear();
        for (const t_serverlogin& saved : options.SavedServers()) {
            if (saved.address == address && saved.port == port) {
                m_name = saved.name;
                break;
            }
        }
    }
    return m_name;
}

t_serverglance ServerTab::Glance()
{
    COptions& options = m_frame->Options();
    t_serverglance glance;
    // Before the first attempt the tab has no server yet.
    if (m_frame->ConnectionAttempts() > 0 || m_frame->HasSocket()) {
        glance.name = SavedName();
        glance.address = options.GetOptionText(COptions::LastServerAddress);
        glance.port = static_cast<int>(options.GetOptionNumber(COptions::LastServerPort));
    }
    // Filled in even before the first attempt, when name, address and port keep their defaults.
    glance.kind = m_frame->StatusKind();
    glance.sessions = static_cast<int>(m_users.RowCount());
    glance.trouble = m_frame->ConnectionTrouble();
    return glance;
}

// Unlike Glance(), this does not ask whether a connection was tried; it returns the last stored
// address in any case.
t_serverlogin ServerTab::Server()
{
    COptions& options = m_frame->Options();
    t_serverlogin server;
    server.name = SavedName();
    server.address = options.GetOptionText(COptions::LastServerAddress);
    server.port = static_cast<int>(options.GetOptionNumber(COptions::LastServerPort));
    // The stored SSH target counts only while the SSH option is on; otherwise the field keeps its
    // default.
    if (options.GetOptionNumber(COptions::LastServerViaSsh) != 0) {
        server.ssh = options.GetOptionText(COptions::LastServerSshTarget);
    }
    return server;
}

void ServerTab::AddStatusLine(const std::string& text, int type)
{
    m_status->AddLine(text, type);
}

void ServerTab::SetPaneText(StatusPane which, const std::string& text)
{
    pane(which)->SetPaneText(fromUtf8(text));
}

void ServerTab::PulseLight(ActivityLight which)
{
    light(which)->Pulse();
}

void ServerTab::AddTraffic(int direction, std::int64_t bytes)
{
    m_traffic->AddTraffic(direction, bytes);
}

void ServerTab::Notify(NotifyKind kind, const std::string& text)
{
    m_host.TabNotify(*this, kind, text);
}

void ServerTab::SetTrayLook(TrayLook look)
{
    const bool changed = look != m_trayLook;
    // Stored before the host is told, so a host that reads trayLook() in its handler sees the new
    // look. Setting the same look again tells it nothing.
    m_trayLook = look;
    if (changed) {
        m_host.TabTrayLookChanged();
    }
}

void ServerTab::RefreshTrayIcon()
{
    m_host.RefreshTray();
}

bool ServerTab::AskQuestion(const std::string& text)
{
    return messageboxes::AskYesNo(dialogParent(), fromUtf8(text));
}

bool ServerTab::RunConnectDialog(CConnectDialog& dialog)
{
    // An empty key never matches, as a real one contains a colon, so the next SavedName() searches
    // again.
    m_nameFor.clear(); // the dialog may rename the saved server
    QWidget* parent = dialogParent();
    // A minimised or hidden window would keep its dialog out of sight with some window managers.
    ConnectDialogWindow window(dialog, parent->isVisible() && !parent->isMinimized() ? parent : nullptr);
    return window.exec() == QDialog::Accepted;
}

std::optional<std::string> ServerTab::AskSshSecret(const std::string& prompt)
{
    const auto secret = messageboxes::AskSecret(dialogParent(), tr("SSH 需要:\n") + fromUtf8(prompt));
    // No answer becomes nullopt; an answer is handed on as UTF-8.
    return secret ? std::optional<std::string>(secret->toStdString()) : std::nullopt;
}

bool ServerTab::AskToTrustHostKey(const std::string& text)
{
    return messageboxes::AskYesNoDefaultNo(dialogParent(), fromUtf8(text));
}

bool ServerTab::ShowUnencryptedNotice(const std::string& text)
{
    return messageboxes::InformWithDontTellAgain(dialogParent(), fromUtf8(text));
}

std::optional<int> ServerTab::RunOfflineDialog()
{
    OfflineAskWindow window(dialogParent());
    // The choice is read only after the dialog was accepted; closing it any other way gives
    // nullopt.
    if (window.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return window.choice();
}

void ServerTab::Beep()
{
    QApplication::beep();
}

void ServerTab::UpdateCommands()
{
    m_statePane->Refresh();
    m_host.TabChanged(*this);
}

std::unique_ptr<DataDialogInterface> ServerTab::CreateDataDialog(DataDialogKind kind, bool isLocal)
{
    // An open dialog's own status lines (a block it cannot build) go through the frame.
    const auto dialogStatus = [this] {
        // The returned callback captures the tab itself, not this function's locals, so it stays
        // valid after the return. The dialog must not outlive the tab, nor the frame whose options
        // it is given.
        return [this](const std::string& text, int type) { m_frame->ShowStatus(text, type); };
    };
    QWidget* parent = dialogParent();
    switch (kind) {
    case DataDialogKind::Settings:
        return std::make_unique<OptionsDataDialog>(m_frame->Options(), isLocal, parent);
    case DataDialogKind::Users:
        return std::make_unique<UsersDataDialog>(isLocal, parent, dialogStatus(), &m_frame->Options());
    case DataDialogKind::Groups:
        return std::make_unique<GroupsDataDialog>(isLocal, parent, dialogStatus(), &m_frame->Options());
    }
    // Reached only for a kind outside the three cases above.
    return nullptr;
}
