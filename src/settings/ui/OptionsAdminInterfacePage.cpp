#include "settings/ui/OptionsAdminInterfacePage.h"

#include "platform/qt/DataExchange.h"
#include "platform/qt/MessageBoxes.h"
#include "settings/AdminInterfaceSettings.h"
#include "settings/SettingSecrets.h"
#include "settings/ui/OptionsDlg.h"
#include "settings/ui/PageLayout.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

QPlainTextEdit* listEdit(QWidget* parent, const char* name)
{
    auto* edit = new QPlainTextEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    // Tab moves to the next field, as elsewhere on the page, and does not put a tab character into
    // the address list.
    edit->setTabChangesFocus(true);
    edit->setMinimumHeight(edit->fontMetrics().lineSpacing() * 4);
    return edit;
}

QLineEdit* passwordEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

COptionsAdminInterfacePage::COptionsAdminInterfacePage(COptionsDlg& owner)
    : COptionsPage(owner), m_portEdit(pagelayout::DigitsEdit(this, "adminPort", 5)),
      m_bindingsEdit(listEdit(this, "adminBindings")), m_allowedEdit(listEdit(this, "adminAllowed")),
      m_changePasswordBox(new QCheckBox(tr("更改管理密码(&C):"), this)),
      m_passwordEdit(passwordEdit(this, "adminPassword")),
      m_passwordAgainEdit(passwordEdit(this, "adminPasswordAgain"))
{
    setObjectName(QStringLiteral("adminInterfacePage"));
    m_changePasswordBox->setObjectName(QStringLiteral("adminChangePassword"));

    auto* important = new QLabel(tr("重要:"), this);
    QFont bold = important->font();
    bold.setBold(true);
    important->setFont(bold);

    auto* portLabel = new QLabel(tr("管理界面监听端口(&P):"), this);
    portLabel->setBuddy(m_portEdit);
    auto* portRow = new QHBoxLayout;
    portRow->addWidget(portLabel);
    portRow->addWidget(m_portEdit);
    portRow->addStretch();

    auto* bindingsLabel = new QLabel(tr("将管理界面与下列 IP 地址绑定(&B):"), this);
    bindingsLabel->setBuddy(m_bindingsEdit);
    auto* allowedLabel = new QLabel(tr("允许连接到管理界面的 &IP 地址:"), this);
    allowedLabel->setBuddy(m_allowedEdit);
    auto* lists = new QGridLayout;
    lists->addWidget(bindingsLabel, 0, 0);
    lists->addWidget(m_bindingsEdit, 1, 0);
    lists->addWidget(
        pagelayout::Note(
            tr("使用“*”绑定到所有地址。\n“127.0.0.1”为默认绑定地址，它将永远存在并且无法被删除。"), this),
        2, 0, Qt::AlignTop);
    lists->addWidget(allowedLabel, 0, 1);
    lists->addWidget(m_allowedEdit, 1, 1);
    lists->addWidget(pagelayout::Note(tr("你可以在 IP 地址中使用通配符。 (例如: "
                                         "123.234.12?.*)\n服务器总是允许“127.0.0.1”连接到管理界面。"),
                                      this),
                     2, 1, Qt::AlignTop);
    lists->setColumnStretch(0, 1);
    lists->setColumnStretch(1, 1);

    auto* passwordLabel = new QLabel(tr("新密码(&N):"), this);
    passwordLabel->setBuddy(m_passwordEdit);
    auto* againLabel = new QLabel(tr("重新输入新密码(&R):"), this);
    againLabel->setBuddy(m_passwordAgainEdit);
    auto* passwords = pagelayout::Indent(new QGridLayout);
    passwords->addWidget(passwordLabel, 0, 0);
    passwords->addWidget(m_passwordEdit, 0, 1);
    passwords->addWidget(againLabel, 1, 0);
    passwords->addWidget(m_passwordAgainEdit, 1, 1);
    passwords->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(important);
    layout->addWidget(
        pagelayout::Note(tr("出于对安全的考虑，管理界面设置仅允许使用本地连接进行更改。如果你当前未使用本地连"
                            "接 (使用 127.0.0.1 作为服务器 IP)，那么对该页的所有更改都将会被服务器忽略。"),
                         this));
    layout->addLayout(portRow);
    layout->addLayout(lists);
    layout->addWidget(m_changePasswordBox);
    layout->addLayout(passwords);
    layout->addWidget(pagelayout::Note(tr("如果你需要使用远程管理，那么你将必须要设置一个密码。"), this));
    layout->addWidget(
        pagelayout::Note(tr("密码至少应该为 6 个字符。留空则表示删除密码。"
                            "（仅在勾选“更改管理密码”时；删除前会先询问。不勾选则保留当前密码。）"),
                         this));
    layout->addStretch();

    connect(m_changePasswordBox, &QCheckBox::clicked, this, [this] {
        UpdateData(CDataExchange::Direction::Save);
        UpdateControlState();
    });
    UpdateControlState();
}

void COptionsAdminInterfacePage::DoDataExchange(CDataExchange& dx)
{
    dx.Text(m_portEdit, m_port, 5);
    dx.Text(m_bindingsEdit, m_bindings);
    dx.Text(m_allowedEdit, m_allowed);
    dx.Check(m_changePasswordBox, m_changePassword);
    dx.Text(m_passwordEdit, m_password);
    dx.Text(m_passwordAgainEdit, m_passwordAgain);
    if (!dx.saving()) {
        UpdateControlState();
    }
}

void COptionsAdminInterfacePage::UpdateControlState()
{
    m_passwordEdit->setEnabled(m_changePasswordBox->isChecked());
    m_passwordAgainEdit->setEnabled(m_changePasswordBox->isChecked());
}

void COptionsAdminInterfacePage::LoadPage()
{
    m_port = GetSettingNumberText(Setting::AdminPort);
    m_bindings = Owner().GetSettingText(Setting::AdminIpBindings);
    m_allowed = Owner().GetSettingText(Setting::AdminIpAddresses);
    // Whatever the server sent for the password, the page starts at "keep": a received value is
    // never put into a field, and an untouched OK must not change or remove the password.
    m_changePassword = 0;
    m_password.clear();
    m_passwordAgain.clear();
}

void COptionsAdminInterfacePage::StorePage()
{
    SetSettingNumberFromText(Setting::AdminPort, m_port);
    Owner().SetSettingText(Setting::AdminIpBindings, NormaliseAdminBindings(m_bindings));
    Owner().SetSettingText(Setting::AdminIpAddresses, m_allowed);
    ApplyAdminPasswordEdit(Owner().Settings(), AdminPasswordEdit(m_changePassword != 0, m_password));
}

bool COptionsAdminInterfacePage::CheckValues()
{
    t_adminvalues values;
    values.port = m_port;
    values.allowedAddresses = m_allowed;
    values.changePassword = m_changePassword != 0;
    values.password = m_password;
    values.passwordAgain = m_passwordAgain;
    switch (CheckAdminValues(values)) {
    case AdminCheck::BadPort:
        return FailOn(m_portEdit, tr("管理界面的端口必须在 1 - 65535 之间。"));
    case AdminCheck::BadAddress:
        return FailOn(m_allowedEdit, tr("无效的 IP 地址/IP 段/掩码"));
    case AdminCheck::PasswordTooShort:
        return FailOn(m_passwordEdit, tr("管理密码至少需要为 6 个字符。"));
    case AdminCheck::PasswordMismatch:
        return FailOn(m_passwordEdit, tr("管理密码不匹配。"));
    case AdminCheck::Ok:
        break;
    }
    if (AdminPasswordEditNeedsConfirmation(AdminPasswordEdit(m_changePassword != 0, m_password)) &&
        !messageboxes::AskYesNo(&Owner(), tr("确实要删除管理密码吗？删除后登录管理接口将不再需要密码。"))) {
        Owner().ShowPage(this);
        m_passwordEdit->setFocus();
        return false;
    }
    return true;
}
