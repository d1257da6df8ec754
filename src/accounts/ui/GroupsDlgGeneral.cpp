/*
 * Shows the selected group's general settings by passing them through m_fields: Load fills the
 * fields from the group and UpdateData copies them to the controls. On the way back UpdateData
 * fills the fields and Save writes them to the group.
 */
#include "accounts/ui/GroupsDlgGeneral.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>

CGroupsDlgGeneral::CGroupsDlgGeneral(CAccountPageHost<t_group>& dialog, QWidget* parent)
    : CAccountPage<t_group>(parent), m_dialog(dialog),
      m_fields(this, tr("允许组内用户进行访问。"), tr("你可以为上面的组输入一些备注信息"))
{
    auto* grid = new QGridLayout(this);
    int row = 0;
    grid->addWidget(m_fields.enableBox, row++, 0, 1, 2);
    // AddLimitRows returns the next free row, which the description takes along with all spare
    // height.
    row = m_fields.AddLimitRows(grid, row);
    grid->addWidget(m_fields.descriptionBox, row, 0, 1, 2);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    // The dialog is still being built: it enables the page at its start-up.
    m_fields.SetEnabled(false);
}

void CGroupsDlgGeneral::DoDataExchange(CDataExchange& dx)
{
    m_fields.Exchange(dx);
}

void CGroupsDlgGeneral::UpdateEnabling()
{
    const bool hasGroup = m_dialog.CurrentAccount() != nullptr;
    m_fields.SetEnabled(hasGroup);
    if (!hasGroup) {
        // Loading null clears what the last group left in the fields; the exchange then clears the
        // controls.
        m_fields.Load(nullptr, false);
        UpdateData(CDataExchange::Direction::Load);
    }
}

void CGroupsDlgGeneral::LoadAccount(const t_group* account)
{
    m_fields.Load(account, false);
    UpdateData(CDataExchange::Direction::Load);
}

QString CGroupsDlgGeneral::CheckPage()
{
    if (m_dialog.CurrentAccount() == nullptr) {
        return {}; // nothing shown, or the shown account was just removed
    }
    // The exchange must succeed before Check looks at the fields, since it is what brings the
    // typed values into them.
    if (!UpdateData(CDataExchange::Direction::Save)) {
        return ReportedByExchange();
    }
    return m_fields.Check();
}

void CGroupsDlgGeneral::SaveAccount(t_group& account)
{
    UpdateData(CDataExchange::Direction::Save);
    SaveCheckedAccount(account);
}

// Skips the exchange, so the fields must already hold the controls' values, as they do after
// CheckPage has run with a group selected.
void CGroupsDlgGeneral::SaveCheckedAccount(t_group& account)
{
    m_fields.Save(account);
}
