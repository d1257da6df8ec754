#include "ui/common/SpeedLimitRuleList.h"

#include "ui/common/SpeedLimitRuleDlg.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CSpeedLimitRuleList::CSpeedLimitRuleList(const t_controls& controls, QWidget* parent)
    : QWidget(parent), m_list(new QListWidget(this))
{
    m_list->setObjectName(QString::fromLatin1(controls.listName));
    m_list->setMinimumHeight(m_list->fontMetrics().height() * 5);
    auto* buttons = new QVBoxLayout;
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i] = new QPushButton(tr(controls.buttonLabels[i]), this);
        m_buttons[i]->setObjectName(QString::fromLatin1(controls.buttonNames[i]));
        m_buttons[i]->setAutoDefault(false); // Enter on the page is not "add"
        buttons->addWidget(m_buttons[i]);
    }
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);

    connect(m_buttons[kAdd], &QPushButton::clicked, this, &CSpeedLimitRuleList::addRule);
    connect(m_buttons[kRemove], &QPushButton::clicked, this,
            [this] { apply(RemoveRule(m_rules, selectedLine())); });
    connect(m_buttons[kUp], &QPushButton::clicked, this,
            [this] { apply(MoveRuleUp(m_rules, selectedLine())); });
    connect(m_buttons[kDown], &QPushButton::clicked, this,
            [this] { apply(MoveRuleDown(m_rules, selectedLine())); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CSpeedLimitRuleList::editRule);
}

int CSpeedLimitRuleList::selectedLine() const
{
    // Not the current row: a Ctrl-click deselects a line and leaves it current.
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : m_list->row(selected.front());
}

void CSpeedLimitRuleList::SetRules(std::vector<CSpeedLimit> rules)
{
    m_rules = std::move(rules);
    Refill();
}

void CSpeedLimitRuleList::Refill(int selection)
{
    m_list->clear();
    for (const std::string& line : FormatRuleList(m_rules)) {
        m_list->addItem(QString::fromStdString(line));
    }
    m_list->setCurrentRow(IsRuleIndex(m_rules, selection) ? selection : -1);
}

void CSpeedLimitRuleList::apply(t_rulelistchange change)
{
    if (change.changed) {
        Refill(change.selection);
    }
}

void CSpeedLimitRuleList::addRule()
{
    CSpeedLimitRuleDlg dialog(this);
    if (dialog.exec() == QDialog::Accepted) {
        apply(AppendRule(m_rules, dialog.GetSpeedLimit()));
    }
}

void CSpeedLimitRuleList::editRule()
{
    const int selected = selectedLine();
    if (!IsRuleIndex(m_rules, selected)) {
        return;
    }
    CSpeedLimitRuleDlg dialog(m_rules[static_cast<std::size_t>(selected)], this);
    if (dialog.exec() == QDialog::Accepted) {
        apply(ReplaceRule(m_rules, selected, dialog.GetSpeedLimit()));
    }
}
