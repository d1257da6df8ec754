#pragma once
// Security page: whether the server refuses server-to-server (FXP) transfers in either
// direction, and whether it compares data connection addresses strictly.

#include "settings/ui/OptionsPage.h"

class QCheckBox;

class COptionsSecurityPage : public COptionsPage
{
    Q_OBJECT
public:
    explicit COptionsSecurityPage(COptionsDlg& owner);

    void StorePage() override;
    void LoadPage() override;

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    void UpdateControlState();

    QCheckBox* m_blockIncomingBox;
    QCheckBox* m_strictIncomingBox;
    QCheckBox* m_blockOutgoingBox;
    QCheckBox* m_strictOutgoingBox;

    int m_blockIncoming = 0;
    int m_strictIncoming = 0;
    int m_blockOutgoing = 0;
    int m_strictOutgoing = 0;
};
