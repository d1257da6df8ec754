#pragma once
// The general settings page: listen ports, user and thread limits, timeouts.

#include "settings/ui/OptionsPage.h"

#include <string>

class QLineEdit;

class COptionsGeneralPage : public COptionsPage
{
    Q_OBJECT
public:
    explicit COptionsGeneralPage(COptionsDlg& owner);

    // Every port 1 to 65535 and 1 to 50 threads; on success the port field is rewritten in
    // ascending order without duplicates.
    bool CheckValues() override;
    void StorePage() override;
    void LoadPage() override;

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    QLineEdit* m_portsEdit;
    QLineEdit* m_maxUsersEdit;
    QLineEdit* m_threadsEdit;
    QLineEdit* m_timeoutEdit;
    QLineEdit* m_noTransferTimeoutEdit;
    QLineEdit* m_loginTimeoutEdit;

    std::string m_ports;
    std::string m_maxUsers;
    std::string m_threads;
    std::string m_timeout;
    std::string m_noTransferTimeout;
    std::string m_loginTimeout;
};
