#pragma once
// The connect dialog's data: its fields, loaded from the interface settings, the checks on OK
// and the store. The widget copies its controls into `fields`, calls Check on OK, shows the
// failure's message as a warning and focuses its field, or calls Store and closes.

#include <optional>
#include <string>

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
    };

    enum class Field { Address, Port, Password };

    struct CheckFailure
    {
        Field field;
        std::string message;
    };

    // Loads the fields from the settings.
    explicit CConnectDialog(COptions& options);

    static constexpr const char* kCaption = "连接到服务器";

    Fields fields;
    // The field that has the focus when the dialog opens.
    Field initialFocus = Field::Address;

    // The first field at fault, in dialog order; nullopt when both pass.
    std::optional<CheckFailure> Check() const;

    // Writes all four values to the settings (only after Check passed).
    void Store() const;

    // Check, then Store when it passed; what an OK press does.
    std::optional<CheckFailure> Confirm() const;

private:
    COptions& m_options;
};
