#pragma once
// Passive mode page: which external address the server announces for passive transfers and
// which port range it uses for them.

#include "settings/ui/OptionsPage.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

class COptionsPasvPage : public COptionsPage
{
    Q_OBJECT
public:
    explicit COptionsPasvPage(COptionsDlg& owner);

    bool CheckValues() override;
    void StorePage() override;
    void LoadPage() override;

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    void UpdateControlState();

    QRadioButton* m_defaultRadio;
    QRadioButton* m_addressRadio;
    QRadioButton* m_urlRadio;
    QLineEdit* m_addressEdit;
    QLineEdit* m_urlEdit;
    QCheckBox* m_noExternalOnLocalBox;
    QCheckBox* m_customPortsBox;
    QLineEdit* m_minPortEdit;
    QLineEdit* m_maxPortEdit;

    std::int64_t m_ipType = 0;
    std::string m_address;
    std::string m_url;
    int m_noExternalOnLocal = 0;
    int m_useCustomPorts = 0;
    std::string m_minPort;
    std::string m_maxPort;
};
