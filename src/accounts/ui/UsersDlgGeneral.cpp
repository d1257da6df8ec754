#include "accounts/ui/UsersDlgGeneral.h"

#include "platform/qt/DataExchange.h"
#include "session/MD5.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

namespace {

constexpr int kLineFieldLength = 32767; // QLineEdit's own default

QString noGroupText()
{
    return QCoreApplication::translate("CUsersDlgGeneral", "<无>");
}

} // namespace

CUsersDlgGeneral::CUsersDlgGeneral(CAccountPageHost<t_user>& dialog, QWidget* parent)
    : CAccountPage<t_user>(parent), m_dialog(dialog),
      m_fields(this, tr("启用帐户(&E)"), tr("你可以为上面的用户输入一些备注信息")),
      m_passwordBox(new QCheckBox(tr("密码(&P):"), this)), m_passwordEdit(new QLineEdit(this)),
      m_groupCombo(new QComboBox(this))
{
    m_passwordBox->setObjectName(QStringLiteral("passwordBox"));
    m_passwordEdit->setObjectName(QStringLiteral("passwordEdit"));
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_groupCombo->setObjectName(QStringLiteral("groupCombo"));
    m_groupCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    auto* grid = new QGridLayout(this);
    int row = 0;
    grid->addWidget(m_fields.enableBox, row++, 0, 1, 2);
    grid->addWidget(m_passwordBox, row, 0);
    grid->addWidget(m_passwordEdit, row++, 1);
    auto* groupLabel = new QLabel(tr("成员组(&G):"), this);
    groupLabel->setBuddy(m_groupCombo);
    grid->addWidget(groupLabel, row, 0);
    grid->addWidget(m_groupCombo, row++, 1);
    row = m_fields.AddLimitRows(grid, row);
    grid->addWidget(m_fields.descriptionBox, row, 0, 1, 2);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);

    connect(m_passwordBox, &QCheckBox::clicked, this, [this] { UpdateEnabling(); });
    connect(m_groupCombo, &QComboBox::activated, this, &CUsersDlgGeneral::onGroupChosen);

    // The dialog is still being built: it fills and enables the page at its start-up.
    m_fields.SetEnabled(false);
    m_passwordBox->setEnabled(false);
    m_passwordEdit->setEnabled(false);
    m_groupCombo->setEnabled(false);
}

// Serves both directions: UpdateData(false) shows the members, UpdateData(true) reads the widgets
// into them. The password text and the group are not exchanged here; the load and save methods
// handle them directly.
void CUsersDlgGeneral::DoDataExchange(CDataExchange& dx)
{
    m_fields.Exchange(dx);
    dx.Check(m_passwordBox, m_hasPassword);
}

void CUsersDlgGeneral::fillGroups()
{
    std::vector<std::string> names = m_dialog.GroupNames();
    // Refilling loses the combo's current choice, so it is skipped while nothing changed. The
    // count is needed as well: on a first call without any groups both name lists are empty, but
    // the combo has 0 entries instead of 1 and still needs its "no group" line.
    if (names == m_groupNames && m_groupCombo->count() == static_cast<int>(names.size()) + 1) {
        return;
    }
    m_groupNames = std::move(names);
    m_groupCombo->clear();
    m_groupCombo->addItem(noGroupText());
    for (const std::string& name : m_groupNames) {
        m_groupCombo->addItem(QString::fromStdString(name));
    }
}

std::string CUsersDlgGeneral::chosenGroup() const
{
    const int index = m_groupCombo->currentIndex();
    // Index 0 (no group) and -1 (no choice) both give an empty name; index 2 gives
    // m_groupNames[1].
    if (index < 1 || index > static_cast<int>(m_groupNames.size())) {
        return {};
    }
    return m_groupNames[static_cast<std::size_t>(index - 1)];
}

void CUsersDlgGeneral::UpdateEnabling()
{
    fillGroups();
    const bool hasUser = m_dialog.CurrentAccount() != nullptr;
    m_fields.SetEnabled(hasUser);
    m_passwordBox->setEnabled(hasUser);
    m_groupCombo->setEnabled(hasUser);
    // Asks the box itself, because after a click m_hasPassword still has its old value until the
    // next UpdateData(true).
    m_passwordEdit->setEnabled(hasUser && m_passwordBox->isChecked());
    if (!hasUser) {
        m_groupCombo->setCurrentIndex(-1);
    }
}

void CUsersDlgGeneral::LoadAccount(const t_user* account)
{
    fillGroups();
    if (account == nullptr) {
        m_fields.requireTlsBox->setTristate(false);
        m_fields.Load(nullptr, false);
        m_hasPassword = 0;
        m_passwordEdit->setText(QString());
        m_loadedPassword.clear();
        m_groupCombo->setCurrentIndex(-1);
        UpdateData(CDataExchange::Direction::Load);
        return;
    }
    // setText also clears the edit's modified mark: an untouched password is stored as it came,
    // also one longer than a line field holds by default.
    m_loadedPassword = account->password;
    const QString password = QString::fromStdString(account->password);
    m_passwordEdit->setMaxLength(std::max<int>(kLineFieldLength, static_cast<int>(password.size())));
    m_passwordEdit->setText(password);
    m_hasPassword = account->password.empty() ? 0 : 1;
    const int choice = FindGroupChoice(m_groupNames, account->groupName);
    const bool asGroup = choice >= 0;
    m_groupCombo->setCurrentIndex(choice + 1);
    m_fields.requireTlsBox->setTristate(asGroup);
    m_fields.Load(account, asGroup);
    UpdateData(CDataExchange::Direction::Load);
}

QString CUsersDlgGeneral::CheckPage()
{
    if (m_dialog.CurrentAccount() == nullptr) {
        return {}; // nothing shown, or the shown account was just removed
    }
    if (!UpdateData(CDataExchange::Direction::Save)) {
        return ReportedByExchange();
    }
    if (m_hasPassword && m_passwordEdit->text().isEmpty()) {
        m_passwordEdit->setFocus();
        return QString::fromStdString(EmptyPasswordMessage());
    }
    return m_fields.Check();
}

std::string CUsersDlgGeneral::StoredPassword(bool hasPassword, const QString& text, bool typed)
{
    if (!hasPassword) {
        return {};
    }
    const std::string utf8 = text.toStdString();
    // Empty text is returned before hashing: its digest would not be empty and would count as a
    // password that is set.
    if (!typed || utf8.empty()) {
        return utf8;
    }
    MD5 md5;
    md5.update(std::string_view(utf8));
    md5.finalize();
    return md5.hex_digest().value_or(std::string());
}

void CUsersDlgGeneral::SaveAccount(t_user& account)
{
    UpdateData(CDataExchange::Direction::Save);
    SaveCheckedAccount(account);
}

void CUsersDlgGeneral::SaveCheckedAccount(t_user& account)
{
    m_fields.Save(account);
    const bool typed = m_passwordEdit->isModified();
    account.password = m_hasPassword != 0 && !typed
                           ? m_loadedPassword
                           : StoredPassword(m_hasPassword != 0, m_passwordEdit->text(), typed);
    // groupName is not read back from the box: onGroupChosen stores the administrator's choice at
    // once, and a name the box shows only in part, or not at all, goes back as it came.
}

void CUsersDlgGeneral::onGroupChosen(int index)
{
    t_user* user = m_dialog.CurrentAccount();
    if (user == nullptr) {
        return;
    }
    if (index > 0) {
        user->groupName = chosenGroup();
        m_fields.SetAsGroupStyle(m_fields.enableBox, true);
        m_fields.SetAsGroupStyle(m_fields.ignoreUserLimitBox, true);
        m_dialog.NotifyGroupMembershipChanged(true);
        return;
    }
    user->groupName.clear();
    UpdateData(CDataExchange::Direction::Save);
    m_dialog.UpdateDialogEnabling();
    // A box that showed "as the group" falls back; the others keep their stored values.
    if (m_fields.ignoreUserLimitBox->checkState() == Qt::PartiallyChecked) {
        m_fields.ignoreUserLimit = 0;
    }
    if (m_fields.enableBox->checkState() == Qt::PartiallyChecked) {
        m_fields.accessEnabled = 1;
    }
    m_fields.SetAsGroupStyle(m_fields.enableBox, false);
    m_fields.SetAsGroupStyle(m_fields.ignoreUserLimitBox, false);
    // Only the two boxes are shown again: reloading the password edit would clear its modified
    // mark and a newly typed password would then be stored as typed instead of as its digest.
    CDataExchange show(CDataExchange::Direction::Load);
    m_fields.ExchangeAsGroupBoxes(show);
    m_dialog.NotifyGroupMembershipChanged(false);
}
