// Routing of the server's replies and status messages by command ID.
#include "platform/TextConv.h"
#include "session/AdminSocket.h"
#include "session/MainFrame.h"
#include "session/MainWindowInterface.h"
#include "session/TimestampedLine.h"
#include "views/UsersListCtrl.h"

#include <string_view>

namespace {

constexpr int kInfo = 0;
constexpr int kError = 1;

constexpr const char* kBadLength = "协议错误: 数据长度异常";
constexpr const char* kBadData = "协议错误: 无效的数据";

// A zero length gives a default view without using the pointer, so a log line of only its type
// byte, where the caller passes payload + 1 and 0, becomes an empty text.
std::string_view bytesOf(const unsigned char* payload, std::size_t length)
{
    return length == 0 ? std::string_view()
                       : std::string_view(reinterpret_cast<const char*>(payload), length);
}

// Marks the frame as being inside a socket callback, where the socket must not be deleted.
class CallbackScope
{
public:
    // A counter rather than a flag, so a nested callback that returns first does not end the outer
    // one's protection. While it is above zero, CloseAdminSocket parks the socket in
    // m_retiredSockets instead of deleting it. The destructor lowers it on each way out of the
    // callback.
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
    switch (commandId) {
    case 0: {
        ShowStatus("已登录", kInfo);
        // The state request goes out first, and the user list request follows only if it
        // succeeded: a failed send has already shown the error and given the connection up.
        const unsigned char fullList = 0;
        if (SendCommand(2)) {
            SendCommand(3, &fullList, 1);
        }
        SetIconStatus();
        m_window.UpdateCommands();
        break;
    }
    case 1:
        ShowLogLine(payload, length);
        break;
    case 2:
        StoreServerState(payload, length, false);
        break;
    case 3:
        ParseUserControl(payload, length);
        break;
    case 5:
        ReceiveSettings(payload, length);
        break;
    case 6:
        ReceiveAccounts(payload, length);
        break;
    // Answers the keep-alive that OnKeepAliveTimer sends. There is nothing to do, but without this
    // case each answer would be reported as an unexpected ID.
    case 8:
        break;
    default:
        ShowStatus("协议错误: 意外的响应 ID (" + std::to_string(commandId) + ")。", kError);
        break;
    }
}

void CMainFrame::ParseStatus(int commandId, const unsigned char* payload, std::size_t length)
{
    CallbackScope scope(m_socketCallbackDepth);
    switch (commandId) {
    case 1:
        ShowLogLine(payload, length);
        break;
    case 2:
        StoreServerState(payload, length, true);
        break;
    case 3:
        ParseUserControl(payload, length);
        break;
    case 4:
        ShowTimestampedLine(payload, length);
        break;
    case 7:
        if (length != 5) {
            ShowStatus(kBadData, kError);
            break;
        }
        // One direction byte, then the count with its low byte first: 00 00 04 00 00 is 1024 bytes
        // received. Each byte is widened to unsigned before shifting, so a high last byte cannot
        // overflow a signed int.
        AddTransfer(payload[0], static_cast<std::int32_t>(static_cast<std::uint32_t>(payload[1]) |
                                                          static_cast<std::uint32_t>(payload[2]) << 8 |
                                                          static_cast<std::uint32_t>(payload[3]) << 16 |
                                                          static_cast<std::uint32_t>(payload[4]) << 24));
        break;
    default:
        ShowStatus("协议错误: 状态 ID (" + std::to_string(commandId) + ") 异常。", kError);
        break;
    }
}

void CMainFrame::ShowLogLine(const unsigned char* payload, std::size_t length)
{
    if (length < 1) {
        ShowStatus(kBadLength, kError);
        return;
    }
    // The first byte is the line type and the rest is its text.
    ShowStatus(ConvFromNetwork(bytesOf(payload + 1, length - 1)), payload[0]);
}

void CMainFrame::StoreServerState(const unsigned char* payload, std::size_t length, bool announced)
{
    if (length < 2) {
        ShowStatus(kBadLength, kError);
        return;
    }
    const std::uint16_t before = m_serverState;
    // High byte first, as SendServerState writes it: 00 11 gives 0x11, active and locked. Bytes
    // after the second are ignored.
    m_serverState = static_cast<std::uint16_t>(payload[0] << 8 | payload[1]);
    // A status message (not the reply to our own command) means another administrator or the
    // server itself changed the state.
    if (announced && IsLoggedOn()) {
        // Only a change of bit notifies, so a repeated state stays quiet, and so does 0x01 to
        // 0x03, where the active bit is still set. If one message both clears active and sets
        // locked, only the offline notice appears.
        if ((before & kStateActive) && !(m_serverState & kStateActive)) {
            m_window.Notify(NotifyKind::ServerState, "服务器已被切换为脱机状态。");
        } else if (!(before & kStateLocked) && (m_serverState & kStateLocked)) {
            m_window.Notify(NotifyKind::ServerState, "服务器已被锁定，不再接受新的连接。");
        }
    }
    SetIconStatus();
    m_window.UpdateCommands();
}

void CMainFrame::ParseUserControl(const unsigned char* payload, std::size_t length)
{
    if (length < 2) {
        ShowStatus(kBadLength, kError);
        return;
    }
    if (!m_users.ParseUserControl(payload, length)) {
        ShowStatus(kBadData, kError);
    }
}

void CMainFrame::ShowTimestampedLine(const unsigned char* payload, std::size_t length)
{
    if (length < 10) {
        ShowStatus(kBadLength, kError);
        return;
    }
    // The builder gets the whole payload, including the type byte used below. An empty result is
    // dropped without a message.
    const std::string line = BuildTimestampedLine(bytesOf(payload, length));
    if (line.empty()) {
        return;
    }
    ShowStatus(ConvFromNetwork(line), payload[0]);
}

bool CMainFrame::ReportDataReply(const unsigned char* payload, std::size_t length, const char* sentText,
                                 const char* refusedText, const char* receivedText)
{
    // The length alone tells an answer from a block, so a one-byte payload is never opened. A
    // value other than 0 or 1 shows nothing.
    if (length == 1) {
        if (payload[0] == 0) {
            ShowStatus(sentText, kInfo);
        } else if (payload[0] == 1) {
            ShowStatus(refusedText, kError);
        }
        return false;
    }
    ShowStatus(receivedText, kInfo);
    if (length == 0) {
        ShowStatus(kBadLength, kError);
        return false;
    }
    return true;
}

void CMainFrame::ReceiveSettings(const unsigned char* payload, std::size_t length)
{
    if (!ReportDataReply(payload, length, "成功发送设置", "无法更改设置", "成功检索设置")) {
        return;
    }
    // The mask covers the settings, arrived and showing bits, so a block passes only when it was
    // asked for and none has come yet. With one already waiting, 0x0C & 0x1C is 0x0C, not 0x04,
    // and the second is ignored.
    if ((m_pendingDialog & 0x1C) != kPendingSettings) {
        return;
    }
    OpenDataDialog(DataDialogKind::Settings, payload, length);
}

void CMainFrame::ReceiveAccounts(const unsigned char* payload, std::size_t length)
{
    if (!ReportDataReply(payload, length, "成功发送帐户设置", "无法更改帐户设置", "成功检索帐户设置")) {
        return;
    }
    // Users and groups share command 6, so the pending bit picks the dialog. Each mask also
    // includes the arrived and showing bits, which turns away a second block.
    if ((m_pendingDialog & 0x19) == kPendingUsers) {
        OpenDataDialog(DataDialogKind::Users, payload, length);
    } else if ((m_pendingDialog & 0x1A) == kPendingGroups) {
        OpenDataDialog(DataDialogKind::Groups, payload, length);
    }
}

void CMainFrame::OpenDataDialog(DataDialogKind kind, const unsigned char* payload, std::size_t length)
{
    const bool isLocal = m_socket && m_socket->IsLocal();
    std::unique_ptr<DataDialogInterface> dialog = m_window.CreateDataDialog(kind, isLocal);
    m_pendingDialog |= kPendingDataArrived;
    // Clearing the pending bits lets the user ask again; RequestExchange only beeps while any is
    // set.
    if (!dialog || !dialog->ParseBlock(payload, length)) {
        ShowStatus(kBadData, kError);
        m_pendingDialog = 0;
        return;
    }
    dialog->SetStatusReporter([this](const std::string& text, int type) { ShowStatus(text, type); });
    // Dialog and kind are stored before posting because OnDialogReadyNotice checks both against
    // the pending bits.
    m_dataDialog = std::move(dialog);
    m_dataDialogKind = kind;
    // The dialog opens from the posted notice, after this callback has returned. If posting fails,
    // no notice will come to clear the pending bits, so the exchange is undone here.
    if (!m_loop.PostMessage(this, kDialogReadyNotice, 0, 0)) {
        ShowStatus("无法发送窗口消息", kError);
        m_dataDialog.reset();
        m_pendingDialog = 0;
    }
}
