#pragma once
// Automatic banning of client addresses with many failed logins within an hour.

#include "settings/ui/OptionsPage.h"

#include <cstdint>
#include <string>

class QCheckBox;
class QLineEdit;
class QRadioButton;

class COptionsAutobanPage : public COptionsPage
{
    Q_OBJECT
public:
    explicit COptionsAutobanPage(COptionsDlg& owner);

    bool CheckValues() override;
    void StorePage() override;
    void LoadPage() override;

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    QCheckBox* m_enableBox;
    QLineEdit* m_attemptsEdit;
    QLineEdit* m_hoursEdit;
    QRadioButton* m_banForTime;
    QRadioButton* m_banPermanently;

    int m_enable = 0;
    std::string m_attempts = "5";
    std::string m_hours = "1";
    std::int64_t m_banType =
        0; // 0 for a time, 1 permanently; the buttons are hidden, so it stays as received
};
