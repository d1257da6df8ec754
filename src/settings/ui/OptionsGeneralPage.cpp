#include "settings/ui/OptionsGeneralPage.h"

#include "platform/qt/DataExchange.h"
#include "settings/PortList.h"
#include "settings/SettingNumberText.h"
#include "settings/ui/OptionsDlg.h"
#include "settings/ui/PageLayout.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

QLineEdit* NumberField(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    // Digits only, as typed; loaded values keep their sign.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    edit->setMaximumWidth(90);
    return edit;
}

// One labelled field with a hint to its right (or below when `hintBelow`).
void AddRow(QGridLayout* grid, const QString& label, QLineEdit* field, const QString& hint,
            bool hintBelow = false)
{
    // Taken before anything is added, since the addWidget calls below raise the row count. An
    // empty QGridLayout already reports one row, so the first field lands in row 1; in the timeout
    // group the fields take rows 1, 2 and 4, with the hints below in rows 3 and 5.
    const int row = grid->rowCount();
    auto* caption = new QLabel(label);
    caption->setBuddy(field);
    grid->addWidget(caption, row, 0);
    grid->addWidget(field, row, 1);
    if (hint.isEmpty()) {
        return;
    }
    if (hintBelow) {
        // Starts under the field and spans columns 1 and 2, leaving the caption column free.
        grid->addWidget(pagelayout::Note(hint), row + 1, 1, 1, 2);
    } else {
        grid->addWidget(pagelayout::Note(hint), row, 2);
    }
}

QGridLayout* Group(QVBoxLayout* layout, const QString& title)
{
    auto* box = new QGroupBox(title);
    auto* grid = new QGridLayout(box);
    grid->setColumnStretch(2, 1);
    layout->addWidget(box);
    return grid;
}

} // namespace

COptionsGeneralPage::COptionsGeneralPage(COptionsDlg& owner)
    : COptionsPage(owner), m_portsEdit(new QLineEdit(this)), m_maxUsersEdit(NumberField(this, "maxUsers")),
      m_threadsEdit(NumberField(this, "threads")), m_timeoutEdit(NumberField(this, "timeout")),
      m_noTransferTimeoutEdit(NumberField(this, "noTransferTimeout")),
      m_loginTimeoutEdit(NumberField(this, "loginTimeout"))
{
    m_portsEdit->setObjectName(QStringLiteral("ports"));
    auto* layout = new QVBoxLayout(this);

    QGridLayout* connection = Group(layout, tr("连接设置"));
    AddRow(connection, tr("监听端口(&L):"), m_portsEdit, tr("(端口范围: 1 - 65535)"));
    AddRow(connection, tr("最大用户数量(&M):"), m_maxUsersEdit, tr("(0 表示不限制用户数量)"));

    QGridLayout* performance = Group(layout, tr("性能设置"));
    AddRow(performance, tr("线程数量(&N):"), m_threadsEdit,
           tr("该值应为你当前系统中已安装的处理器数量的倍数。如果你的服务器负载那么请增大该值。"));

    QGridLayout* timeouts = Group(layout, tr("超时设置"));
    AddRow(timeouts, tr("连接超时(&C):"), m_timeoutEdit, tr("单位: 秒 (1-9999，0 表示无超时)"));
    AddRow(timeouts, tr("无传输超时(&T):"), m_noTransferTimeoutEdit,
           tr("单位: 秒 (600-9999，0 表示无超时)。用户必须在该指定的时间内开始进行文件传输，"
              "否则将视为超时。"),
           true);
    AddRow(timeouts, tr("登录超时(&O):"), m_loginTimeoutEdit,
           tr("单位: 秒 (1-9999，0 表示无超时)。新用户必须在该指定的时间内登录，否则将视为超时。"), true);
    layout->addStretch(1);
}

void COptionsGeneralPage::DoDataExchange(CDataExchange& dx)
{
    dx.Text(m_portsEdit, m_ports);
    // The last argument limits the typed length: nine digits stay within a signed 32-bit integer,
    // and the four digits of the timeouts allow at most 9999.
    dx.Text(m_maxUsersEdit, m_maxUsers, 9);
    dx.Text(m_threadsEdit, m_threads, 2);
    dx.Text(m_timeoutEdit, m_timeout, 4);
    dx.Text(m_noTransferTimeoutEdit, m_noTransferTimeout, 4);
    dx.Text(m_loginTimeoutEdit, m_loginTimeout, 4);
}

bool COptionsGeneralPage::CheckValues()
{
    const std::optional<std::string> ports = NormalisePortList(m_ports);
    if (!ports) {
        return FailOn(m_portsEdit, tr("端口值无效，请输入一个在 1 - 65535 之间的端口。"));
    }
    const std::int64_t threads = SettingNumberFromText(m_threads);
    if (threads < 1 || threads > 50) {
        return FailOn(m_threadsEdit, tr("请输入一个在 1 - 50 之间的线程数!"));
    }
    m_ports = *ports;
    m_portsEdit->setText(QString::fromStdString(m_ports));
    return true;
}

void COptionsGeneralPage::LoadPage()
{
    m_ports = Owner().GetSettingText(Setting::ServerPorts);
    m_threads = GetSettingNumberText(Setting::NumberOfThreads);
    m_maxUsers = GetSettingNumberText(Setting::MaxUserCount);
    m_timeout = GetSettingNumberText(Setting::Timeout);
    m_noTransferTimeout = GetSettingNumberText(Setting::NoTransferTimeout);
    m_loginTimeout = GetSettingNumberText(Setting::LoginTimeout);
}

void COptionsGeneralPage::StorePage()
{
    Owner().SetSettingText(Setting::ServerPorts, m_ports);
    SetSettingNumberFromText(Setting::NumberOfThreads, m_threads);
    SetSettingNumberFromText(Setting::MaxUserCount, m_maxUsers);
    SetSettingNumberFromText(Setting::Timeout, m_timeout);
    SetSettingNumberFromText(Setting::NoTransferTimeout, m_noTransferTimeout);
    SetSettingNumberFromText(Setting::LoginTimeout, m_loginTimeout);
}
