#pragma once
// GSS page: Kerberos GSS authentication on the server, and whether it asks for a password.

#include "settings/ui/OptionsPage.h"

class QCheckBox;

class COptionsGSSPage : public COptionsPage
{
    Q_OBJECT
public:
    explicit COptionsGSSPage(COptionsDlg& owner);

    void StorePage() override;
    void LoadPage() override;

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    QCheckBox* m_useGssBox;
    QCheckBox* m_promptPasswordBox;

    int m_useGss = 0;
    int m_promptPassword = 0;
};
