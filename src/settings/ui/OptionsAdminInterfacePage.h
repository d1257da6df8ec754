#pragma once
// Administration interface page: the server's admin port, the addresses it binds and accepts,
// and a new administration password (typed twice, never shown).

#include "settings/ui/OptionsPage.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

class COptionsAdminInterfacePage : public COptionsPage
{
    Q_OBJECT
public:
    explicit COptionsAdminInterfacePage(COptionsDlg& owner);

    bool CheckValues() override;
    void StorePage() override;
    void LoadPage() override;

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    void UpdateControlState();

    QLineEdit* m_portEdit;
    QPlainTextEdit* m_bindingsEdit;
    QPlainTextEdit* m_allowedEdit;
    QCheckBox* m_changePasswordBox;
    QLineEdit* m_passwordEdit;
    QLineEdit* m_passwordAgainEdit;

    std::string m_port;
    std::string m_bindings;
    std::string m_allowed;
    int m_changePassword = 0;
    std::string m_password;
    std::string m_passwordAgain;
};
