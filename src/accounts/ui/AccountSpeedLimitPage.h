#pragma once
// The speed limit page of the users and the groups dialog: per direction the limit mode, the
// fixed limit, the rule list and whether the server-wide limit is ignored. The user page has an
// extra "as the group" mode and three-state ignore boxes while the user belongs to a group.

#include "accounts/AccountSpeedLimitValues.h"
#include "accounts/SpeedLimit.h"
#include "accounts/ui/AccountPage.h"
#include "accounts/ui/AccountPageHost.h"
#include "ui/common/SpeedLimitRuleList.h"

#include <array>
#include <cstdint>
#include <type_traits>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

template <class Record> class CAccountSpeedLimitPage : public CAccountPage<Record>
{
public:
    QString CheckPage() override;
    void SaveAccount(Record& account) override;
    void SaveCheckedAccount(Record& account) override;
    void LoadAccount(const Record* account) override;
    void UpdateEnabling() override;

    // The rules a direction's list shows (the page's working copy).
    const std::vector<CSpeedLimit>& Rules(int direction) const
    {
        return m_halves[direction].ruleList->Rules();
    }

protected:
    explicit CAccountSpeedLimitPage(CAccountPageHost<Record>& dialog, QWidget* parent);

    void DoDataExchange(CDataExchange& dx) override;

    // User page: whether the ignore boxes offer "as the group". Turning it off clears a box that
    // shows "as the group".
    void SetIgnoreBoxesThreeState(bool threeState);

private:
    static constexpr t_speedlimitpage kPage =
        std::is_same_v<Record, t_user> ? t_speedlimitpage::User : t_speedlimitpage::Group;

    struct t_half
    {
        QGroupBox* box = nullptr;
        std::vector<QRadioButton*> radios; // in mode order; the group page has no "as the group"
        QLineEdit* fixedLimit = nullptr;
        QCheckBox* ignoreServerLimit = nullptr;
        CSpeedLimitRuleList* ruleList = nullptr;

        int radio = -1;
        std::int64_t fixed = 10;
        // The stored value, also one the box cannot show; after a read, the box's state where
        // the administrator changed it.
        int ignore = 0;
    };

    void buildHalf(int direction);
    void connectHalf(int direction);
    void readRadios();
    int radioFor(int mode) const;

    CAccountPageHost<Record>& m_dialog;
    std::array<t_half, 2> m_halves;
};
