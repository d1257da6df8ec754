// The session commands of the menus and toolbar: connect, disconnect, active and lock, and the
// settings and accounts exchanges.
#include "local/Options.h"
#include "platform/Translate.h"
#include "session/AdminSocket.h"
#include "session/ConnectDialog.h"
#include "session/MainFrame.h"
#include "session/MainWindowInterface.h"
#include "session/OfflineAskDlg.h"
#include "views/UsersListCtrl.h"

// Turns user commands into messages on the admin connection. Connect and disconnect replace or
// drop the socket, while the active and lock commands derive a new 16-bit state from m_serverState
// and send it on the ticket taken before asking the question. Settings, users and groups share one
// exchange tracked by m_pendingDialog: the request sets it, the ready notice shows the dialog and
// sends the edited block back, and 0 frees it for the next request.
void CMainFrame::OnConnectCommand()
{
    // Stopped before the questions, so an automatic attempt cannot start under an open dialog.
    // Answering No or cancelling leaves it stopped.
    StopReconnectTimer();
    if (m_socket && !m_window.AskQuestion(Translate("MainFrame", "你真的想要关闭当前连接吗?"))) {
        return;
    }
    CConnectDialog dialog(*m_options);
    if (!m_window.RunConnectDialog(dialog)) {
        return;
    }
    // The old connection goes only after OK, so cancelling the dialog keeps it.
    CloseAdminSocket(false);
    m_refusedLogins = 0;
    StartConnection(false);
}

void CMainFrame::OnDisconnectCommand()
{
    CloseAdminSocket(false);
}

bool CMainFrame::SendServerState(ConnectionTicket ticket, std::uint16_t state, const std::string& what)
{
    // High byte first, the order StoreServerState reads: 0x0102 goes out as 01 02.
    const unsigned char payload[2] = {static_cast<unsigned char>(state >> 8),
                                      static_cast<unsigned char>(state)};
    return SendOnConnection(ticket, AdminMessageId::ServerState, payload, sizeof(payload), what);
}

void CMainFrame::OnActiveCommand()
{
    // Without the server's state there is nothing to toggle from.
    const ConnectionTicket ticket = LoggedOnConnection();
    if (ticket == 0 || !m_stateKnown) {
        return;
    }
    if (!IsServerActive()) {
        // Keeps the lock bit and drops the others, so an offline request left in the state is not
        // sent along with the active bit.
        SendServerState(ticket, static_cast<std::uint16_t>((m_serverState & kStateLocked) | kStateActive),
                        Translate("MainFrame", "使服务器联机"));
        return;
    }
    std::uint16_t offlineBit = kStateGoingOfflineNow;
    // With no sessions listed a plain Yes/No is enough, and the bit set above stands. Otherwise
    // the dialog's choice replaces it.
    if (m_users.RowCount() == 0) {
        if (!m_window.AskQuestion(Translate("MainFrame", "你真的想要使该服务器切换到脱机状态吗?"))) {
            return;
        }
    } else {
        const std::optional<int> choice = m_window.RunOfflineDialog();
        if (!choice) {
            return;
        }
        offlineBit = COfflineAskDlg::StateBit(*choice);
    }
    // The question ran a nested loop: send the state as it is now, on the connection asked about.
    if (SendServerState(ticket, static_cast<std::uint16_t>(m_serverState | offlineBit),
                        Translate("MainFrame", "使服务器切换到脱机状态"))) {
        ShowStatus(Translate("MainFrame", "服务器已切换为脱机状态..."), LogLineType::Information);
    }
}

void CMainFrame::OnLockCommand()
{
    const ConnectionTicket ticket = LoggedOnConnection();
    if (ticket == 0 || !m_stateKnown || !IsServerActive()) {
        return;
    }
    if (IsServerLocked()) {
        // Unlocking shuts nobody out, so it goes without a question. The cast is needed because
        // the operators promote to int.
        SendServerState(ticket, static_cast<std::uint16_t>(m_serverState & ~kStateLocked),
                        Translate("MainFrame", "解除服务器锁定"));
        return;
    }
    if (!m_window.AskQuestion(
            Translate("MainFrame", "你真的想要锁定该服务器吗? 锁定后服务器将不会允许任何新的连接。"))) {
        return;
    }
    if (SendServerState(ticket, static_cast<std::uint16_t>(m_serverState | kStateLocked),
                        Translate("MainFrame", "锁定服务器"))) {
        ShowStatus(Translate("MainFrame", "服务器已锁定"), LogLineType::Information);
    }
}

// Starts a retrieval unless one is already under way. The mark covers the whole exchange, dialog
// included, so a second command meanwhile only beeps.
void CMainFrame::RequestExchange(int pending, AdminMessageId command, const std::string& line)
{
    if (!IsLoggedOn()) {
        return;
    }
    if (m_pendingDialog != 0) {
        m_window.Beep();
        return;
    }
    // Set before sending, because the reply handlers use the mark to decide whether a block was
    // asked for.
    m_pendingDialog = pending;
    if (SendCommand(command)) {
        ShowStatus(line, LogLineType::Information);
    }
}

void CMainFrame::OnSettingsCommand()
{
    RequestExchange(kPendingSettings, AdminMessageId::Settings,
                    Translate("MainFrame", "正在检索设置，请稍等..."));
}

void CMainFrame::OnUsersCommand()
{
    RequestExchange(kPendingUsers, AdminMessageId::Accounts,
                    Translate("MainFrame", "正在检索帐户设置，请稍等..."));
}

void CMainFrame::OnGroupsCommand()
{
    // The same message as for the users; only the pending mark tells ReceiveAccounts which dialog
    // to open.
    RequestExchange(kPendingGroups, AdminMessageId::Accounts,
                    Translate("MainFrame", "正在检索帐户设置，请稍等..."));
}

void CMainFrame::OnDialogReadyNotice()
{
    DataDialogKind kind;
    if (WaitsToShow(kPendingSettings)) {
        kind = DataDialogKind::Settings;
    } else if (WaitsToShow(kPendingUsers)) {
        kind = DataDialogKind::Users;
    } else if (WaitsToShow(kPendingGroups)) {
        kind = DataDialogKind::Groups;
    } else {
        return;
    }
    // The notice was posted, so the dialog may be gone or replaced by now. Clearing the mark lets
    // the user ask again.
    if (!m_dataDialog || m_dataDialogKind != kind) {
        m_pendingDialog = 0;
        return;
    }
    // Added to the kind bit rather than replacing it, so the mark stays nonzero and
    // RequestExchange refuses new requests while the dialog is open.
    m_pendingDialog |= kPendingShowing;
    // Held here while it is shown: nothing that happens in the nested loop can delete it.
    std::unique_ptr<DataDialogInterface> dialog = std::move(m_dataDialog);
    m_window.UpdateCommands();
    if (dialog->ShowModal()) {
        const std::optional<std::vector<std::uint8_t>> block = dialog->BuildBlock();
        const bool settings = kind == DataDialogKind::Settings;
        if (!block) {
            if (settings) {
                ShowStatus(Translate("MainFrame", "无法序列化设置，数据过多。"), LogLineType::Error);
            }
        } else if (!m_socket || m_socket->ClosedNoticeFlag() || !m_socket->LogonConfirmed()) {
            // The connection was lost while the dialog was open. A new one that the server has not
            // logged on yet would be closed by the server on the block, losing the edits with it.
            ShowStatus(Translate("MainFrame", "错误: 丢失与服务器的连接..."), LogLineType::Error);
        } else if (SendCommand(settings ? AdminMessageId::Settings : AdminMessageId::Accounts, block->data(),
                               block->size())) {
            ShowStatus(settings ? Translate("MainFrame", "正在发送设置，请稍等...")
                                : Translate("MainFrame", "正在发送帐户设置，请稍等..."),
                       LogLineType::Information);
        }
    }
    // Cleared on every way out of the dialog, and before the update so that the commands are
    // re-read with the exchange over.
    m_pendingDialog = 0;
    m_window.UpdateCommands();
}
