/*
 * Asks what should happen to the users of a group that is being deleted: move them to another
 * group or to none, or delete them too. The constructor fills the choices, and accept records the
 * answer in m_choice and m_newGroup; the dialog itself changes no account.
 */
#include "accounts/ui/DeleteGroupInUseDlg.h"

#include "accounts/AccountEdits.h"
#include "platform/qt/DialogButtons.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CDeleteGroupInUseDlg::CDeleteGroupInUseDlg(const QString& groupName, const std::vector<t_group>& groups,
                                           QWidget* parent)
    : QDialog(parent), m_assign(new QRadioButton(tr("将用户分配到该组中(&A):"), this)),
      m_delete(new QRadioButton(tr("删除受影响的用户帐户(&D)"), this)), m_groups(new QComboBox(this))
{
    setObjectName(QStringLiteral("deleteGroupInUseDialog"));
    setWindowTitle(tr("删除正在使用的组"));
    auto* text = new QLabel(tr("当然仍然有用户正在使用你想要删除的组“%1”。").arg(groupName), this);
    text->setObjectName(QStringLiteral("message"));
    text->setWordWrap(true);
    m_assign->setObjectName(QStringLiteral("assign"));
    m_delete->setObjectName(QStringLiteral("delete"));
    m_groups->setObjectName(QStringLiteral("newGroup"));
    m_assign->setChecked(true);

    // Added before the sorted names so that it keeps index 0, which accept reads as no group. With
    // no other group left it is the only entry.
    m_groups->addItem(tr("-- 无 --"));
    const std::string removed = groupName.toStdString();
    for (const std::string& name : SortedGroupNames(groups)) {
        if (name != removed) { // exact: a group differing only in case stays a choice
            m_groups->addItem(QString::fromStdString(name));
        }
    }
    m_groups->setCurrentIndex(0);
    auto* groupsLabel = new QLabel(tr("新建组(&N):"), this);
    groupsLabel->setBuddy(m_groups);
    // The list starts enabled, which matches the button checked above, so only later changes need
    // the signal.
    connect(m_assign, &QRadioButton::toggled, m_groups, &QComboBox::setEnabled);

    const t_okcancel buttons = MakeOkCancelButtons(this);

    auto* choices = new QGridLayout;
    choices->addWidget(m_assign, 0, 0, 1, 2);
    choices->addWidget(groupsLabel, 1, 1);
    choices->addWidget(m_groups, 2, 1);
    choices->addWidget(m_delete, 3, 0, 1, 2);
    choices->setColumnMinimumWidth(0, 16);
    choices->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(choices);
    layout->addWidget(buttons.box);
    setMinimumWidth(360);
}

void CDeleteGroupInUseDlg::accept()
{
    // The answer is stored before QDialog::accept closes the dialog, so it is ready when the
    // caller continues.
    m_choice = m_delete->isChecked() ? kDelete : kAssign;
    // Decided by index rather than text, so a group whose name equals the first entry's text still
    // counts as a group. The name is recorded even when deletion is chosen, so m_choice has to be
    // looked at first.
    m_newGroup = m_groups->currentIndex() > 0 ? m_groups->currentText() : QString();
    QDialog::accept();
}
