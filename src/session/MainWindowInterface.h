#pragma once
// Everything the session control needs from the main window. The Qt main window implements
// it; tests implement it with a fake that records calls and answers questions from a script.

#include "session/DataDialog.h"
#include "views/TrayLook.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class CConnectDialog;

// The four text panes of the status bar that the session writes.
enum class StatusPane { BytesReceived, ReceiveSpeed, BytesSent, SendSpeed };

// What a desktop notification is about; each kind can be turned off.
enum class NotifyKind { ConnectionLost, ServerState, UserControlFailed };

// The two activity lights: bytes received by the server (green), bytes sent by it (red).
enum class ActivityLight { Receive, Send };

class MainWindowInterface
{
public:
    virtual ~MainWindowInterface() = default;

    // Appends a line to the status log: 0 information, 1 error, server lines their own type.
    virtual void AddStatusLine(const std::string& text, int type) = 0;
    // A line of the server's own log (the others are the interface's): a status line too, unless
    // a front end tells them apart.
    virtual void AddServerLine(const std::string& text, int type) { AddStatusLine(text, type); }

    // Sets a status bar pane; the pane widens to fit a longer text and never narrows.
    virtual void SetPaneText(StatusPane pane, const std::string& text) = 0;

    // Lights the light for 100 ms (a steady stream of pulses keeps it lit).
    virtual void PulseLight(ActivityLight light) = 0;
    // A desktop notification (through the notification area) of something the administrator
    // may not be watching the window for.
    virtual void Notify(NotifyKind /*kind*/, const std::string& /*text*/) {}
    // Bytes the server reports it moved (for the traffic graph); direction 0 received, 1 sent.
    virtual void AddTraffic(int /*direction*/, std::int64_t /*bytes*/) {}

    // Shows the notification-area icon in this look (an alternating look animates itself).
    virtual void SetTrayLook(TrayLook look) = 0;

    // Announces the notification-area icon again, adding it anew when the area lost it.
    virtual void RefreshTrayIcon() = 0;

    // A Yes/No question with a question icon; true for Yes.
    virtual bool AskQuestion(const std::string& text) = 0;

    // Runs the connect dialog modally over the given data; the dialog checks its fields with
    // CConnectDialog::Confirm on OK (which also stores them). True when closed with OK.
    virtual bool RunConnectDialog(CConnectDialog& dialog) = 0;

    // Runs the offline question; the choice 0-2 on Yes, nullopt on No.
    virtual std::optional<int> RunOfflineDialog() = 0;

    // Whether to trust an SSH host key that ssh does not know (the text shows its fingerprint);
    // a question whose default answer is No.
    virtual bool AskToTrustHostKey(const std::string& text) { return AskQuestion(text); }

    // ssh asks for a pass phrase or password (its own prompt text); nullopt when cancelled.
    virtual std::optional<std::string> AskSshSecret(const std::string& /*prompt*/) { return std::nullopt; }

    // Tells that a plain connection is not encrypted (the text says how to use SSH instead);
    // true when the administrator asks not to be told again for this server.
    virtual bool ShowUnencryptedNotice(const std::string& /*text*/) { return false; }

    // The system beep (a request while another exchange is pending).
    virtual void Beep() = 0;

    // The session state changed: re-read the enabled and checked states of the commands.
    virtual void UpdateCommands() = 0;

    // A new dialog for a settings or accounts block; isLocal tells whether the server runs on
    // this machine.
    virtual std::unique_ptr<DataDialogInterface> CreateDataDialog(DataDialogKind kind, bool isLocal) = 0;
};
