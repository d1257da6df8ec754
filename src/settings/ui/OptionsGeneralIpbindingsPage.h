#pragma once
// The IP bindings page: the addresses the server listens on, sent as typed.

#include "settings/ui/OptionsPage.h"

#include <string>

class QPlainTextEdit;

class COptionsGeneralIpbindingsPage : public COptionsPage
{
    Q_OBJECT
public:
    explicit COptionsGeneralIpbindingsPage(COptionsDlg& owner);

    void StorePage() override;
    void LoadPage() override;

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    QPlainTextEdit* m_bindingsEdit;
    std::string m_bindings;
};
