/*
 * Collects a name and an optional group for a new user; the results are read through Name() and
 * Group() after the dialog has run. OK is enabled while the name has text.
 */
#include "accounts/ui/NewUserDlg.h"

#include "platform/qt/DialogButtons.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CNewUserDlg::CNewUserDlg(const std::vector<std::string>& groupNames, QWidget* parent)
    : QDialog(parent), m_name(new QLineEdit(this)), m_group(new QComboBox(this))
{
    setObjectName(QStringLiteral("newUserDialog"));
    setWindowTitle(tr("添加用户帐户"));
    m_name->setObjectName(QStringLiteral("name"));
    m_group->setObjectName(QStringLiteral("group"));
    // Entry 0 stands for no group, so the group at position i of groupNames sits at combo index i
    // + 1.
    m_group->addItem(tr("<无>"));
    for (const std::string& name : groupNames) {
        m_group->addItem(QString::fromStdString(name));
    }
    m_group->setCurrentIndex(0);

    auto* nameLabel = new QLabel(tr("请输入将要被添加的用户帐户的名称(&N):"), this);
    nameLabel->setBuddy(m_name);
    auto* groupLabel = new QLabel(tr("该用户为下列组的成员(&G):"), this);
    groupLabel->setBuddy(m_group);

    const t_okcancel buttons = MakeOkCancelButtons(this, tr("确定(&O)"));
    m_ok = buttons.ok;
    m_ok->setEnabled(false);
    connect(m_name, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_ok->setEnabled(!text.isEmpty()); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(nameLabel);
    layout->addWidget(m_name);
    layout->addSpacing(6);
    layout->addWidget(groupLabel);
    layout->addWidget(m_group);
    layout->addWidget(buttons.box);
    setMinimumWidth(320);
    m_name->setFocus();
}

QString CNewUserDlg::Name() const
{
    return m_name->text();
}

QString CNewUserDlg::Group() const
{
    // Decides by index, not by text: a group that happened to be called "<无>" would still be
    // returned. Index 0, or -1 for no choice, gives an empty string.
    return m_group->currentIndex() > 0 ? m_group->currentText() : QString();
}
