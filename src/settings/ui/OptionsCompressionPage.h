#pragma once
// MODE Z compression: whether the server offers it, the allowed level range, and the addresses
// that get no compressed transfers.

#include "settings/ui/OptionsPage.h"

#include <string>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

class COptionsCompressionPage : public COptionsPage
{
    Q_OBJECT
public:
    explicit COptionsCompressionPage(COptionsDlg& owner);

    bool CheckValues() override;
    void StorePage() override;
    void LoadPage() override;

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    QCheckBox* m_enableBox;
    QLineEdit* m_minLevelEdit;
    QLineEdit* m_maxLevelEdit;
    QCheckBox* m_skipLocalBox;
    QPlainTextEdit* m_disallowedEdit;

    int m_enable = 0;
    std::string m_minLevel;
    std::string m_maxLevel;
    int m_skipLocal = 0; // ticked when local addresses are not allowed compression
    std::string m_disallowed;
};
