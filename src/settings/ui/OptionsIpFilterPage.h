#pragma once
// The IP filter page: the addresses refused (block list) and let in despite it (allow list).

#include "settings/ui/OptionsPage.h"

#include <string>

class QPlainTextEdit;

class COptionsIpFilterPage : public COptionsPage
{
    Q_OBJECT
public:
    explicit COptionsIpFilterPage(COptionsDlg& owner);

    // Every entry of the block list, then of the allow list, must be "*" or a valid filter.
    bool CheckValues() override;
    void StorePage() override;
    void LoadPage() override;

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    QPlainTextEdit* m_blockedEdit;
    QPlainTextEdit* m_allowedEdit;
    std::string m_blocked; // stored exactly as typed
    std::string m_allowed;
};
