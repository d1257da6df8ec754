#include "settings/ui/OptionsAutobanPage.h"

#include "platform/qt/DataExchange.h"
#include "settings/AutobanSettings.h"
#include "settings/ui/OptionsDlg.h"
#include "settings/ui/PageLayout.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

COptionsAutobanPage::COptionsAutobanPage(COptionsDlg& owner)
    : COptionsPage(owner), m_enableBox(new QCheckBox(tr("启用自动禁止(&E)"), this)),
      m_attemptsEdit(pagelayout::NarrowEdit(this, "autobanAttempts", 4)),
      m_hoursEdit(pagelayout::NarrowEdit(this, "autobanHours", 4)),
      m_banForTime(new QRadioButton(tr("禁止(&F)"), this)),
      m_banPermanently(new QRadioButton(tr("永久禁止(&P)"), this))
{
    setObjectName(QStringLiteral("autobanPage"));
    m_enableBox->setObjectName(QStringLiteral("autobanEnable"));
    m_banForTime->setObjectName(QStringLiteral("autobanForTime"));
    m_banPermanently->setObjectName(QStringLiteral("autobanPermanently"));
    // The server's ban types are not offered here; the received one is sent back.
    m_banForTime->hide();
    m_banPermanently->hide();

    auto* attemptsLabel = new QLabel(tr("禁止在一小时内登录失败(&B)"), this);
    attemptsLabel->setBuddy(m_attemptsEdit);
    auto* grid = pagelayout::Indent(new QGridLayout);
    grid->addWidget(attemptsLabel, 0, 0);
    grid->addWidget(m_attemptsEdit, 0, 1);
    grid->addWidget(new QLabel(tr("次的 IP 地址。 (最小值: 10)"), this), 0, 2);
    grid->addWidget(new QLabel(tr("禁止"), this), 1, 0, Qt::AlignRight);
    grid->addWidget(m_hoursEdit, 1, 1);
    grid->addWidget(new QLabel(tr("小时。 (1-999)"), this), 1, 2);
    grid->setColumnStretch(3, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        pagelayout::Note(tr("Quarrow Server 在客户端多次登录失败之后已经会拒绝该客户端继续登录。"
                            "自动禁止可以在一段时间内禁止那些登录失败次数过多的 IP 地址。"),
                         this));
    layout->addWidget(pagelayout::Note(tr("注意: 攻击者可以利用自动禁止功能进行拒绝服务攻击，"
                                          "例如使用他人的 IP 地址故意登录失败。"),
                                       this));
    layout->addWidget(m_enableBox);
    layout->addLayout(grid);
    layout->addWidget(m_banForTime);
    layout->addWidget(m_banPermanently);
    layout->addStretch();
}

void COptionsAutobanPage::DoDataExchange(CDataExchange& dx)
{
    dx.Check(m_enableBox, m_enable);
    dx.Text(m_attemptsEdit, m_attempts, 3);
    dx.Text(m_hoursEdit, m_hours, 3);
    // The buttons take part in the exchange even though they are hidden: they hold the ban type
    // between filling the page and reading it back.
    dx.Radio({m_banForTime, m_banPermanently}, m_banType);
}

void COptionsAutobanPage::LoadPage()
{
    m_enable = Owner().GetSettingNumber(Setting::AutobanEnable) != 0 ? 1 : 0;
    m_attempts = GetSettingNumberText(Setting::AutobanAttempts);
    m_hours = GetSettingNumberText(Setting::AutobanTime);
    m_banType = Owner().GetSettingNumber(Setting::AutobanType);
}

void COptionsAutobanPage::StorePage()
{
    Owner().SetSettingNumber(Setting::AutobanEnable, m_enable != 0 ? 1 : 0);
    SetSettingNumberFromText(Setting::AutobanAttempts, m_attempts);
    SetSettingNumberFromText(Setting::AutobanTime, m_hours);
    Owner().SetSettingNumber(Setting::AutobanType, m_banType);
}

bool COptionsAutobanPage::CheckValues()
{
    switch (CheckAutoban(m_enable != 0, m_attempts, m_banType, m_hours)) {
    case AutobanFault::Attempts:
        return FailOn(m_attemptsEdit, tr("登录失败值必须在 5 - 999 之间。"));
    case AutobanFault::Hours:
        return FailOn(m_hoursEdit, tr("禁止时间值必须在 1 - 999 之间。"));
    case AutobanFault::None:
        break;
    }
    return true;
}
