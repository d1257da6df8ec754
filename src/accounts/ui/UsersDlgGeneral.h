#pragma once
// The users dialog's "常规" page: log-in switch, password, group, connection limits, TLS and
// description of the selected user. Boxes a user may take from its group are three-state while
// the user belongs to one.

#include "accounts/User.h"
#include "accounts/ui/AccountGeneralFields.h"
#include "accounts/ui/AccountPage.h"
#include "accounts/ui/AccountPageHost.h"

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;

class CUsersDlgGeneral : public CAccountPage<t_user>
{
    Q_OBJECT
public:
    explicit CUsersDlgGeneral(CAccountPageHost<t_user>& dialog, QWidget* parent = nullptr);

    QString CheckPage() override;
    void SaveAccount(t_user& account) override;
    void SaveCheckedAccount(t_user& account) override;
    void LoadAccount(const t_user* account) override;
    void UpdateEnabling() override;

    // What a password field's text is stored as: empty without a password, the MD5 of a newly
    // typed text as 32 lower-case hex digits, and an untouched text as it came from the server.
    static std::string StoredPassword(bool hasPassword, const QString& text, bool typed);

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    void fillGroups();
    void onGroupChosen(int index);
    std::string chosenGroup() const;

    CAccountPageHost<t_user>& m_dialog;
    CAccountGeneralFields m_fields;
    QCheckBox* m_passwordBox;
    QLineEdit* m_passwordEdit;
    QComboBox* m_groupCombo;
    std::vector<std::string> m_groupNames;
    int m_hasPassword = 0;
    std::string m_loadedPassword;
};
