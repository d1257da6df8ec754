#pragma once
// A speed limit rule list with its add, remove, up and down buttons; a double click on a line
// edits that rule. The widget keeps its own copy of the rules, and the list always shows it.
// Disable the widget to disable the list and its buttons together.

#include "accounts/RuleList.h"
#include "accounts/SpeedLimit.h"

#include <QWidget>
#include <array>
#include <vector>

class QListWidget;
class QPushButton;

class CSpeedLimitRuleList : public QWidget
{
    Q_OBJECT
public:
    enum Button { kAdd, kRemove, kUp, kDown };

    // The texts (with their accelerators) and object names of the list and the four buttons.
    struct t_controls
    {
        const char* listName;
        std::array<const char*, 4> buttonLabels;
        std::array<const char*, 4> buttonNames;
    };

    CSpeedLimitRuleList(const t_controls& controls, QWidget* parent);

    const std::vector<CSpeedLimit>& Rules() const { return m_rules; }
    // Replaces the rules; nothing is selected afterwards.
    void SetRules(std::vector<CSpeedLimit> rules);
    // Shows the rules again, with line `selection` selected (-1: none).
    void Refill(int selection = -1);

    QListWidget* list() const { return m_list; }
    QPushButton* button(Button which) const { return m_buttons[which]; }

private:
    // The selected line, -1 for none.
    int selectedLine() const;
    void apply(t_rulelistchange change);
    void addRule();
    void editRule();

    std::vector<CSpeedLimit> m_rules;
    QListWidget* m_list;
    std::array<QPushButton*, 4> m_buttons{};
};
