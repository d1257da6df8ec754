#include "settings/ui/OptionsGeneralIpbindingsPage.h"

#include "platform/qt/DataExchange.h"
#include "settings/ui/OptionsDlg.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {} // namespace

COptionsGeneralIpbindingsPage::COptionsGeneralIpbindingsPage(COptionsDlg& owner)
    : COptionsPage(owner), m_bindingsEdit(new QPlainTextEdit(this))
{
    m_bindingsEdit->setObjectName(QStringLiteral("ipBindings"));
    m_bindingsEdit->setTabChangesFocus(true);
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(tr("将服务器与下列 IP 地址进行绑定(&B):"));
    caption->setBuddy(m_bindingsEdit);
    layout->addWidget(caption);
    layout->addWidget(m_bindingsEdit, 1);
    layout->addWidget(new QLabel(tr("使用“*”绑定到所有地址。")));
}

void COptionsGeneralIpbindingsPage::DoDataExchange(CDataExchange& dx)
{
    dx.Text(m_bindingsEdit, m_bindings);
}

void COptionsGeneralIpbindingsPage::LoadPage()
{
    m_bindings = Owner().GetSettingText(Setting::IpBindings);
}

void COptionsGeneralIpbindingsPage::StorePage()
{
    Owner().SetSettingText(Setting::IpBindings, m_bindings);
}
