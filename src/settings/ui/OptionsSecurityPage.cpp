#include "settings/ui/OptionsSecurityPage.h"

#include "platform/qt/DataExchange.h"
#include "settings/ui/OptionsDlg.h"
#include "settings/ui/PageLayout.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The server stores whether FXP is allowed; the page asks whether to block it. Settings 8 and 9
} // namespace

COptionsSecurityPage::COptionsSecurityPage(COptionsDlg& owner)
    : COptionsPage(owner),
      m_blockIncomingBox(new QCheckBox(tr("阻止入站 FXP(服务器->服务器) 传输(&B)"), this)),
      m_strictIncomingBox(new QCheckBox(tr("严格 IP 过滤(&S)"), this)),
      m_blockOutgoingBox(new QCheckBox(tr("阻止出战 FXP(服务器->服务器) 传输(&L)"), this)),
      m_strictOutgoingBox(new QCheckBox(tr("严格 IP 过滤(&T)"), this))
{
    setObjectName(QStringLiteral("securityPage"));
    m_blockIncomingBox->setObjectName(QStringLiteral("securityBlockIncoming"));
    m_strictIncomingBox->setObjectName(QStringLiteral("securityStrictIncoming"));
    m_blockOutgoingBox->setObjectName(QStringLiteral("securityBlockOutgoing"));
    m_strictOutgoingBox->setObjectName(QStringLiteral("securityStrictOutgoing"));

    auto* group = new QGroupBox(tr("跨服务器攻击 / FXP 传输"), this);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(
        pagelayout::Note(tr("启用阻止后，服务器会将每一个数据连接的 IP 地址与控制连接的 IP "
                            "地址进行比较，如果两者不一致，那么传输将会被中止。"),
                         group));
    groupLayout->addWidget(m_blockIncomingBox);
    groupLayout->addLayout(pagelayout::Indented(m_strictIncomingBox));
    groupLayout->addWidget(m_blockOutgoingBox);
    groupLayout->addLayout(pagelayout::Indented(m_strictOutgoingBox));
    groupLayout->addWidget(
        pagelayout::Note(tr("严格 IP 过滤将会比较完整的 IP 地址；否则只比较 IP 地址的前三段。"), group));
    groupLayout->addWidget(
        pagelayout::Note(tr("FXP 传输经常被滥用来攻击其他服务器。最佳的选择是阻止所有的 FXP "
                            "传输，并且仅对入站传输使用严格 IP 过滤。"),
                         group));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch();

    for (QCheckBox* box : {m_blockIncomingBox, m_blockOutgoingBox}) {
        connect(box, &QCheckBox::clicked, this, [this] {
            UpdateData(CDataExchange::Direction::Save);
            UpdateControlState();
        });
    }
    UpdateControlState();
}

void COptionsSecurityPage::DoDataExchange(CDataExchange& dx)
{
    dx.Check(m_blockIncomingBox, m_blockIncoming);
    dx.Check(m_strictIncomingBox, m_strictIncoming);
    dx.Check(m_blockOutgoingBox, m_blockOutgoing);
    dx.Check(m_strictOutgoingBox, m_strictOutgoing);
    if (!dx.saving()) {
        UpdateControlState();
    }
}

// Changes only whether the strict boxes can be used. A disabled one keeps its check mark, so
// unblocking and blocking again brings back the earlier choice.
void COptionsSecurityPage::UpdateControlState()
{
    m_strictIncomingBox->setEnabled(m_blockIncomingBox->isChecked());
    m_strictOutgoingBox->setEnabled(m_blockOutgoingBox->isChecked());
}

void COptionsSecurityPage::LoadPage()
{
    m_blockIncoming = Owner().GetSettingNumber(Setting::AllowIncomingFxp) == 0 ? 1 : 0;
    m_blockOutgoing = Owner().GetSettingNumber(Setting::AllowOutgoingFxp) == 0 ? 1 : 0;
    m_strictIncoming = Owner().GetSettingNumber(Setting::NoStrictInFxp) != 0 ? 1 : 0;
    m_strictOutgoing = Owner().GetSettingNumber(Setting::NoStrictOutFxp) != 0 ? 1 : 0;
}

void COptionsSecurityPage::StorePage()
{
    Owner().SetSettingNumber(Setting::AllowIncomingFxp, m_blockIncoming != 0 ? 0 : 1);
    Owner().SetSettingNumber(Setting::AllowOutgoingFxp, m_blockOutgoing != 0 ? 0 : 1);
    Owner().SetSettingNumber(Setting::NoStrictInFxp, m_strictIncoming != 0 ? 1 : 0);
    Owner().SetSettingNumber(Setting::NoStrictOutFxp, m_strictOutgoing != 0 ? 1 : 0);
}
