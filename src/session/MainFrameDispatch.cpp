// Routing of the server's replies and status messages by command ID.
#include "platform/TextConv.h"
#include "platform/Translate.h"
#include "session/AdminSocket.h"
#include "session/MainFrame.h"
#include "session/MainWindowInterface.h"
#include "session/TimestampedLine.h"
#include "views/UsersListCtrl.h"

#include <string_view>

namespace {

// Takes each message the server sends, checks its length and passes it to the state, the sessions
// list, the log or a data dialog. Replies and status messages enter separately but share most
// handlers; where the difference matters, as for the server state, a flag carries it. Both entries
// record the time of the message and hold a callback scope while they work. Settings and accounts
// blocks are parsed at once, but their dialog is shown later through a posted notice, after the
// callback has returned.
constexpr t_translatable kBadLength = TranslatableText("MainFrame", "协议错误: 数据长度异常");
constexpr t_translatable kBadData = TranslatableText("MainFrame", "协议错误: 无效的数据");

std::string_view bytesOf(const unsigned char* payload, std::size_t length)
{
    // An empty payload may come with a null pointer, so it is not used to build the view.
    return length == 0 ? std::string_view()
                       : std::string_view(reinterpret_cast<const char*>(payload), length);
}

// Marks the frame as being inside a socket callback, where the socket must not be deleted.
class CallbackScope
{
public:
    // A count rather than a flag: if one callback runs inside another, leaving the inner one does
    // not end the protection of the outer.
    explicit CallbackScope(int& depth) : m_depth(depth) { ++m_depth; }
    ~CallbackScope() { --m_depth; }
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;

private:
    int& m_depth;
};

} // namespace

void CMainFrame::ParseReply(int commandId, const unsigned char* payload, std::size_t length)
{
    CallbackScope scope(m_socketCallbackDepth);
    // Noted before the ID is looked at, so even an unexpected message counts as a sign of life.
    m_lastHeardAt = m_loop.Now();
    switch (static_cast<AdminMessageId>(commandId)) {
    case AdminMessageId::Login: {
        ShowStatus(Translate("MainFrame", "已登录"), LogLineType::Information);
        m_trouble = ServerTrouble::None;
        const auto fullList = static_cast<unsigned char>(UserControlOp::FullList);
        // The full list is requested only if the first command went out; a failed send means there
        // is no point in trying the second.
        if (SendCommand(AdminMessageId::ServerState)) {
            SendCommand(AdminMessageId::UserControl, &fullList, 1);
        }
        SetIconStatus();
        m_window.UpdateCommands();
        break;
    }
    case AdminMessageId::LogLine:
        ShowLogLine(payload, length);
        break;
    case AdminMessageId::ServerState:
        StoreServerState(payload, length, false);
        break;
    case AdminMessageId::UserControl:
        ParseUserControl(payload, length);
        break;
    case AdminMessageId::Settings:
        ReceiveSettings(payload, length);
        break;
    case AdminMessageId::Accounts:
        ReceiveAccounts(payload, length);
        break;
    // Nothing to do: its arrival was already noted above.
    case AdminMessageId::KeepAlive:
        break;
    // The cast accepts numbers that have no enumerator, and they end up here. The message shows
    // the number as received.
    default:
        ShowStatus(
            FillText(Translate("MainFrame", "协议错误: 意外的响应 ID (%1)。"), {std::to_string(commandId)}),
            LogLineType::Error);
        break;
    }
}

void CMainFrame::ParseStatus(int commandId, const unsigned char* payload, std::size_t length)
{
    CallbackScope scope(m_socketCallbackDepth);
    m_lastHeardAt = m_loop.Now();
    switch (static_cast<AdminMessageId>(commandId)) {
    case AdminMessageId::LogLine:
        ShowLogLine(payload, length);
        break;
    case AdminMessageId::ServerState:
        StoreServerState(payload, length, true);
        break;
    case AdminMessageId::UserControl:
        ParseUserControl(payload, length);
        break;
    case AdminMessageId::TimestampedLine:
        ShowTimestampedLine(payload, length);
        break;
    case AdminMessageId::TransferCount:
        // One byte for the direction and four for the count, so any other length is rejected
        // before the bytes are read.
        if (length != 5) {
            ShowStatus(Translate(kBadData), LogLineType::Error);
            break;
        }
        // The count is little-endian, unlike the server state: 01 00 10 00 00 is direction 1 and
        // 0x1000, or 4096 bytes. The bytes are widened to unsigned first, as shifting a promoted
        // int by 24 could reach its sign bit. A top byte of 0x80 or more gives a negative count.
        AddTransfer(payload[0], static_cast<std::int32_t>(static_cast<std::uint32_t>(payload[1]) |
                                                          static_cast<std::uint32_t>(payload[2]) << 8 |
                                                          static_cast<std::uint32_t>(payload[3]) << 16 |
                                                          static_cast<std::uint32_t>(payload[4]) << 24));
        break;
    default:
        ShowStatus(
            FillText(Translate("MainFrame", "协议错误: 状态 ID (%1) 异常。"), {std::to_string(commandId)}),
            LogLineType::Error);
        break;
    }
}

void CMainFrame::ShowLogLine(const unsigned char* payload, std::size_t length)
{
    if (length < 1) {
        ShowStatus(Translate(kBadLength), LogLineType::Error);
        return;
    }
    // The first byte is the line type and the rest the text. A length of 1 is accepted and gives
    // an empty line.
    const std::string text = ConvFromNetwork(bytesOf(payload + 1, length - 1));
    NoteLoginLine(text, payload[0]);
    m_window.AddServerLine(text, payload[0]);
}

void CMainFrame::StoreServerState(const unsigned char* payload, std::size_t length, bool announced)
{
    if (length < 2) {
        ShowStatus(Translate(kBadLength), LogLineType::Error);
        return;
    }
    // Kept to find out below which bits changed; repeating the same state notifies nobody.
    const std::uint16_t before = m_serverState;
    // High byte first: 01 02 becomes 0x0102. Bytes past the second are ignored.
    m_serverState = static_cast<std::uint16_t>(payload[0] << 8 | payload[1]);
    // From here on the active and lock commands have a state to start from; until then they do
    // nothing.
    m_stateKnown = true;
    // A status message (not the reply to our own command) means another administrator or the
    // server itself changed the state.
    if (announced && IsLoggedOn()) {
        // Only a transition counts: active to inactive, or else unlocked to locked. When both
        // happen in one message, just the offline notice is shown. Coming online or being unlocked
        // gives none.
        if ((before & kStateActive) && !(m_serverState & kStateActive)) {
            m_window.Notify(NotifyKind::ServerState, Translate("MainFrame", "服务器已被切换为脱机状态。"));
        } else if (!(before & kStateLocked) && (m_serverState & kStateLocked)) {
            m_window.Notify(NotifyKind::ServerState,
                            Translate("MainFrame", "服务器已被锁定，不再接受新的连接。"));
        }
    }
    SetIconStatus();
    m_window.UpdateCommands();
}

void CMainFrame::ParseUserControl(const unsigned char* payload, std::size_t length)
{
    if (length < 2) {
        ShowStatus(Translate(kBadLength), LogLineType::Error);
        return;
    }
    // Changes to the list that come before the list itself name sessions the list does not hold
    // yet; the full list brings them.
    if (!m_listKnown && payload[0] == static_cast<unsigned char>(UserControlOp::Event)) {
        return;
    }
    // Set before parsing, so the events that follow the list are let through to it.
    if (payload[0] == static_cast<unsigned char>(UserControlOp::FullList)) {
        m_listKnown = true;
    }
    if (!m_users.ParseUserControl(payload, length)) {
        ShowStatus(Translate(kBadData), LogLineType::Error);
    }
}

void CMainFrame::ShowTimestampedLine(const unsigned char* payload, std::size_t length)
{
    // The shortest line accepted is 10 bytes. The check also covers the read of payload[0] below,
    // which is the line type.
    if (length < 10) {
        ShowStatus(Translate(kBadLength), LogLineType::Error);
        return;
    }
    const std::string line = BuildTimestampedLine(bytesOf(payload, length));
    // Nothing could be built from the payload, so neither the login check nor the log gets a line.
    if (line.empty()) {
        return;
    }
    const std::string text = ConvFromNetwork(line);
    NoteLoginLine(text, payload[0]);
    m_window.AddServerLine(text, payload[0]);
}

// Tells the two meanings of a settings or accounts reply apart by length: one byte is the verdict
// on a block we sent, two or more are a block we asked for. Returns true only for the latter, so
// callers may parse the payload just then.
bool CMainFrame::ReportDataReply(const unsigned char* payload, std::size_t length,
                                 const std::string& sentText, const std::string& refusedText,
                                 const std::string& receivedText)
{
    if (length == 1) {
        if (payload[0] == BlockResult::Taken) {
            ShowStatus(sentText, LogLineType::Information);
        } else if (payload[0] == BlockResult::Refused) {
            ShowStatus(refusedText, LogLineType::Error);
        }
        return false;
    }
    ShowStatus(receivedText, LogLineType::Information);
    if (length == 0) {
        ShowStatus(Translate(kBadLength), LogLineType::Error);
        return false;
    }
    return true;
}

void CMainFrame::ReceiveSettings(const unsigned char* payload, std::size_t length)
{
    if (!ReportDataReply(payload, length, Translate("MainFrame", "成功发送设置"),
                         Translate("MainFrame", "无法更改设置"), Translate("MainFrame", "成功检索设置"))) {
        return;
    }
    // A block nobody is waiting for is reported in the log but opens no dialog.
    if (!WaitsForData(kPendingSettings)) {
        return;
    }
    OpenDataDialog(DataDialogKind::Settings, payload, length);
}

void CMainFrame::ReceiveAccounts(const unsigned char* payload, std::size_t length)
{
    if (!ReportDataReply(payload, length, Translate("MainFrame", "成功发送帐户设置"),
                         Translate("MainFrame", "无法更改帐户设置"),
                         Translate("MainFrame", "成功检索帐户设置"))) {
        return;
    }
    // Both dialogs edit the same accounts data, so the pending mark set by the command picks the
    // one to open.
    if (WaitsForData(kPendingUsers)) {
        OpenDataDialog(DataDialogKind::Users, payload, length);
    } else if (WaitsForData(kPendingGroups)) {
        OpenDataDialog(DataDialogKind::Groups, payload, length);
    }
}

void CMainFrame::OpenDataDialog(DataDialogKind kind, const unsigned char* payload, std::size_t length)
{
    const bool isLocal = m_socket && m_socket->IsLocal();
    std::unique_ptr<DataDialogInterface> dialog = m_window.CreateDataDialog(kind, isLocal);
    // Records the arrival in the pending mark, which keeps its kind bit. Each failure below resets
    // the mark to 0, or later requests would only beep.
    m_pendingDialog |= kPendingDataArrived;
    // The block is parsed before the dialog is stored, so m_dataDialog never receives one whose
    // data was rejected; the local pointer deletes it.
    if (!dialog || !dialog->ParseBlock(payload, length)) {
        ShowStatus(Translate(kBadData), LogLineType::Error);
        m_pendingDialog = 0;
        return;
    }
    // The callback holds this frame's pointer, so the frame must outlive the dialog.
    dialog->SetStatusReporter([this](const std::string& text, int type) { ShowStatus(text, type); });
    m_dataDialog = std::move(dialog);
    m_dataDialogKind = kind;
    // Posted, not shown here: we are still inside the socket callback, and a modal dialog would
    // run its nested loop there. OnDialogReadyNotice picks the dialog up from m_dataDialog, so it
    // has to be stored before the post.
    if (!m_loop.PostMessage(this, kDialogReadyNotice, 0, 0)) {
        ShowStatus(Translate("MainFrame", "无法发送窗口消息"), LogLineType::Error);
        m_dataDialog.reset();
        m_pendingDialog = 0;
    }
}
