#pragma once
// The groups dialog's "常规" page: log-in switch, connection limits, TLS and description of the
// selected group. Groups hold only yes or no.

#include "accounts/Group.h"
#include "accounts/ui/AccountGeneralFields.h"
#include "accounts/ui/AccountPage.h"
#include "accounts/ui/AccountPageHost.h"

class CGroupsDlgGeneral : public CAccountPage<t_group>
{
    Q_OBJECT
public:
    explicit CGroupsDlgGeneral(CAccountPageHost<t_group>& dialog, QWidget* parent = nullptr);

    QString CheckPage() override;
    void SaveAccount(t_group& account) override;
    void SaveCheckedAccount(t_group& account) override;
    void LoadAccount(const t_group* account) override;
    void UpdateEnabling() override;

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    CAccountPageHost<t_group>& m_dialog;
    CAccountGeneralFields m_fields;
};
