#pragma once
// The connect dialog's data: its fields, loaded from the interface settings, the checks on OK
// and the store. The widget copies its controls into `fields`, calls Check on OK, shows the
// failure's message as a warning and focuses its field, or calls Store and closes.

#include "local/SavedServers.h"
#include "platform/Translate.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class COptions;

class CConnectDialog
{
public:
    struct Fields
    {
        std::string address;
        std::string port; // as typed: digits only, at most 5 characters
        std::string password;
        bool alwaysUseLastServer = false;
        std::string name; // of the server in the saved list; may stay empty
        // Through an SSH tunnel: the address and port are then the server's as the SSH host sees
        // them.
        bool viaSsh = false;
        std::string sshTarget; // "[user@]host[:port]"
        std::string sshIdentity;
    };

    enum class Field { Address, Port, Password, SshTarget };

    struct CheckFailure
    {
        Field field;
        std::string message;
    };

    // Loads the fields from the settings.
    explicit CConnectDialog(COptions& options);
    // Wipes the passwords it held.
    ~CConnectDialog();
    CConnectDialog(const CConnectDialog&) = delete;
    CConnectDialog& operator=(const CConnectDialog&) = delete;

    static constexpr const char* kCaption = MarkedText("连接到服务器");

    Fields fields;
    // The saved servers, most recent first, as the dialog opened.
    std::vector<t_serverlogin> saved;

    // Fills the fields from a saved server (the check box stays as it is).
    void Pick(std::size_t index);
    // What the saved list shows for a server: "name (address:port)", or the address and port;
    // with "SSH host" after them for a tunnel.
    static std::string Label(const t_serverlogin& server);
    // The field that has the focus when the dialog opens.
    Field initialFocus = Field::Address;

    // The first field at fault, in dialog order; nullopt when both pass.
    std::optional<CheckFailure> Check() const;

    // Writes all four values to the settings and puts the server first in the saved list (only
    // after Check passed).
    void Store() const;

    // Check, then Store when it passed; what an OK press does.
    std::optional<CheckFailure> Confirm() const;

private:
    COptions& m_options;
};
