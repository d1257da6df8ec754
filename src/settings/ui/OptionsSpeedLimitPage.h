#pragma once
// Server-wide speed limits, one group per direction: none, a constant limit, or the first active
// rule of an ordered rule list. The page holds the two rule lists while the dialog is open.

#include "accounts/SpeedLimit.h"
#include "settings/ui/OptionsPage.h"

#include <array>
#include <cstdint>
#include <vector>

class CSpeedLimitRuleList;
class QLineEdit;
class QRadioButton;

class COptionsSpeedLimitPage : public COptionsPage
{
    Q_OBJECT
public:
    explicit COptionsSpeedLimitPage(COptionsDlg& owner);

    void StorePage() override;
    void LoadPage() override;
    // No more rules in a direction than the block's 16-bit count carries.
    bool CheckValues() override;

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    struct t_direction
    {
        std::int64_t type = -1; // 0 none, 1 constant, 2 rules; -1 before loading
        std::int64_t limit = 10;
        std::vector<CSpeedLimit> rules;
        std::array<QRadioButton*, 3> radios{};
        QLineEdit* limitEdit = nullptr;
        CSpeedLimitRuleList* ruleList = nullptr;
    };
    struct t_labels;

    QWidget* buildGroup(t_direction& direction, const t_labels& labels);
    void onTypeClicked();
    void updateControlState();

    t_direction m_download;
    t_direction m_upload;
};
