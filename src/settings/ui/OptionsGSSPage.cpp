#include "settings/ui/OptionsGSSPage.h"

#include "platform/qt/DataExchange.h"
#include "settings/ui/OptionsDlg.h"
#include "settings/ui/PageLayout.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

COptionsGSSPage::COptionsGSSPage(COptionsDlg& owner)
    : COptionsPage(owner), m_useGssBox(new QCheckBox(tr("启用 Kerberos GSS 支持"), this)),
      m_promptPasswordBox(new QCheckBox(tr("如果需要则提示输入密码"), this))
{
    setObjectName(QStringLiteral("gssPage"));
    m_useGssBox->setObjectName(QStringLiteral("gssEnable"));
    m_promptPasswordBox->setObjectName(QStringLiteral("gssPromptPassword"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_useGssBox);
    layout->addWidget(m_promptPasswordBox);
    layout->addSpacing(8);
    layout->addWidget(pagelayout::Note(tr("建议使用 Kerberos 2.2 beta 2 或更高的版本。"), this));
    layout->addWidget(
        pagelayout::Note(tr("如果使用 Kerberos 2.1 版本，那么服务器很可能会在身份验证期间崩溃。"), this));
    layout->addStretch();
}

void COptionsGSSPage::DoDataExchange(CDataExchange& dx)
{
    dx.Check(m_useGssBox, m_useGss);
    dx.Check(m_promptPasswordBox, m_promptPassword);
}

void COptionsGSSPage::LoadPage()
{
    m_useGss = Owner().GetSettingNumber(Setting::UseGssSupport) != 0 ? 1 : 0;
    m_promptPassword = Owner().GetSettingNumber(Setting::GssPromptForPassword) != 0 ? 1 : 0;
}

void COptionsGSSPage::StorePage()
{
    Owner().SetSettingNumber(Setting::UseGssSupport, m_useGss != 0 ? 1 : 0);
    Owner().SetSettingNumber(Setting::GssPromptForPassword, m_promptPassword != 0 ? 1 : 0);
}
