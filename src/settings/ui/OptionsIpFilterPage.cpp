#include "settings/ui/OptionsIpFilterPage.h"

#include "platform/qt/DataExchange.h"
#include "settings/FilterList.h"
#include "settings/ui/OptionsDlg.h"
#include "settings/ui/PageLayout.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>

namespace {

QString FilterSyntaxNote()
{
    return QCoreApplication::translate(
        "COptionsIpFilterPage",
        "除单个 IP 地址外，你同样可以输入包含通配符的 IP 地址或 IP 地址段，另外你还可以使用"
        "“IP/子网”语法或使用正则表达式(开头和结尾加上斜线“\\”)来过滤主机名称。");
}

QPlainTextEdit* ListField(QWidget* parent, const char* name)
{
    auto* edit = new QPlainTextEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setTabChangesFocus(true);
    return edit;
}

} // namespace

COptionsIpFilterPage::COptionsIpFilterPage(COptionsDlg& owner)
    : COptionsPage(owner), m_blockedEdit(ListField(this, "blockedAddresses")),
      m_allowedEdit(ListField(this, "allowedAddresses"))
{
    auto* grid = new QGridLayout(this);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    int row = 0;
    for (auto [caption, edit] : {std::pair{tr("不允许下列 IP 地址连接到服务器(黑名单):"), m_blockedEdit},
                                 std::pair{tr("允许下列 IP 地址连接到服务器(白名单):"), m_allowedEdit}}) {
        auto* label = new QLabel(caption);
        label->setBuddy(edit);
        grid->addWidget(label, row++, 0, 1, 2);
        grid->addWidget(edit, row, 0);
        grid->addWidget(pagelayout::Note(FilterSyntaxNote()), row++, 1, Qt::AlignTop);
        grid->setRowStretch(row - 1, 1);
    }
    grid->addWidget(
        pagelayout::Note(tr("默认情况下，每一个人都可以连接到该服务器。你可以禁止单个 IP 地址或整个 IP "
                            "段。如果你禁止所有地址，你也可以使用“白名单”来允许个别的地址或地址段访问。")),
        row, 0, 1, 2);
}

void COptionsIpFilterPage::DoDataExchange(CDataExchange& dx)
{
    dx.Text(m_blockedEdit, m_blocked);
    dx.Text(m_allowedEdit, m_allowed);
}

bool COptionsIpFilterPage::CheckValues()
{
    for (auto [list, edit] : {std::pair{&m_blocked, m_blockedEdit}, std::pair{&m_allowed, m_allowedEdit}}) {
        if (FirstInvalidFilterEntry(*list)) {
            return FailOn(edit, tr("无效的 IP 地址/IP 段/掩码"));
        }
    }
    return true;
}

void COptionsIpFilterPage::LoadPage()
{
    m_blocked = Owner().GetSettingText(Setting::IpFilterDisallowed);
    m_allowed = Owner().GetSettingText(Setting::IpFilterAllowed);
}

void COptionsIpFilterPage::StorePage()
{
    Owner().SetSettingText(Setting::IpFilterDisallowed, m_blocked);
    Owner().SetSettingText(Setting::IpFilterAllowed, m_allowed);
}
