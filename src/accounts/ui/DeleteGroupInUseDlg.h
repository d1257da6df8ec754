#pragma once
// Asked when a group that users still belong to is removed: move those users to another group
// (or none), or delete them.

#include "accounts/Group.h"

#include <QDialog>
#include <QString>
#include <vector>

class QComboBox;
class QRadioButton;

class CDeleteGroupInUseDlg : public QDialog
{
    Q_OBJECT
public:
    enum Choice { kAssign = 0, kDelete = 1 };

    CDeleteGroupInUseDlg(const QString& groupName, const std::vector<t_group>& groups,
                         QWidget* parent = nullptr);

    // Valid after OK.
    int Choice() const { return m_choice; }
    // The group the users move to; empty for none.
    QString NewGroup() const { return m_newGroup; }

    void accept() override;

private:
    int m_choice = kAssign;
    QString m_newGroup;
    QRadioButton* m_assign;
    QRadioButton* m_delete;
    QComboBox* m_groups;
};
