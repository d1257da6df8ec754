#include "settings/ui/OptionsCompressionPage.h"

#include "platform/qt/DataExchange.h"
#include "settings/CompressionSettings.h"
#include "settings/ui/OptionsDlg.h"
#include "settings/ui/PageLayout.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

COptionsCompressionPage::COptionsCompressionPage(COptionsDlg& owner)
    : COptionsPage(owner), m_enableBox(new QCheckBox(tr("启用 MODE Z 支持"), this)),
      m_minLevelEdit(pagelayout::NarrowEdit(this, "compressionMinLevel", 2)),
      m_maxLevelEdit(pagelayout::NarrowEdit(this, "compressionMaxLevel", 2)),
      m_skipLocalBox(new QCheckBox(tr("忽略私有 IP 地址段"), this)),
      m_disallowedEdit(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("compressionPage"));
    m_enableBox->setObjectName(QStringLiteral("compressionEnable"));
    m_skipLocalBox->setObjectName(QStringLiteral("compressionSkipLocal"));
    m_disallowedEdit->setObjectName(QStringLiteral("compressionDisallowed"));
    m_disallowedEdit->setTabChangesFocus(true);

    auto* levels = new QFormLayout;
    levels->addRow(tr("允许的最小压缩等级 (1-8):"), m_minLevelEdit);
    levels->addRow(tr("允许的最大压缩等级 (8-9):"), m_maxLevelEdit);

    auto* link = pagelayout::Note(tr("MODE Z 协议说明: <a href=\"https://datatracker.ietf.org/doc/html/"
                                     "draft-preston-ftpext-deflate\">draft-preston-ftpext-deflate</a>"),
                                  this);
    link->setOpenExternalLinks(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pagelayout::Note(tr("使用 MODE Z FTP 协议扩展将可以对文件进行压缩传输。"), this));
    layout->addWidget(link);
    layout->addWidget(m_enableBox);
    layout->addLayout(levels);
    layout->addWidget(pagelayout::Note(tr("为了能够节约 CPU 资源，建议不要在本地网络中使用 MODE Z。"), this));
    layout->addWidget(m_skipLocalBox);
    auto* listLabel = new QLabel(tr("对于下列 IP 地址不使用 MODE Z:"), this);
    listLabel->setBuddy(m_disallowedEdit);
    layout->addWidget(listLabel);
    layout->addWidget(m_disallowedEdit, 1);
    layout->addWidget(
        pagelayout::Note(tr("你可以输入包含通配符的 IP 地址、IP 地址段或者使用“IP/子网”语法。"), this));
    layout->addWidget(pagelayout::Note(
        tr("同样，你也可以通过输入正则表达式(开头和结尾加上斜线“\\”)来过滤主机名称。"), this));
}

void COptionsCompressionPage::DoDataExchange(CDataExchange& dx)
{
    dx.Check(m_enableBox, m_enable);
    dx.Text(m_minLevelEdit, m_minLevel, 1);
    dx.Text(m_maxLevelEdit, m_maxLevel, 1);
    dx.Check(m_skipLocalBox, m_skipLocal);
    dx.Text(m_disallowedEdit, m_disallowed);
}

void COptionsCompressionPage::LoadPage()
{
    m_enable = Owner().GetSettingNumber(Setting::ModeZUse) != 0 ? 1 : 0;
    m_minLevel = GetSettingNumberText(Setting::ModeZMinLevel);
    m_maxLevel = GetSettingNumberText(Setting::ModeZMaxLevel);
    m_skipLocal = Owner().GetSettingNumber(Setting::ModeZAllowLocal) == 0 ? 1 : 0;
    m_disallowed = Owner().GetSettingText(Setting::ModeZDisallowedIps);
}

void COptionsCompressionPage::StorePage()
{
    Owner().SetSettingNumber(Setting::ModeZUse, m_enable != 0 ? 1 : 0);
    SetSettingNumberFromText(Setting::ModeZMinLevel, m_minLevel);
    SetSettingNumberFromText(Setting::ModeZMaxLevel, m_maxLevel);
    Owner().SetSettingNumber(Setting::ModeZAllowLocal, m_skipLocal != 0 ? 0 : 1);
    Owner().SetSettingText(Setting::ModeZDisallowedIps, m_disallowed);
}

bool COptionsCompressionPage::CheckValues()
{
    if (!IsValidCompressionMinLevel(m_minLevel)) {
        return FailOn(m_minLevelEdit, tr("压缩最小等级必须在 1 - 8 之间"));
    }
    if (!IsValidCompressionMaxLevel(m_maxLevel)) {
        return FailOn(m_maxLevelEdit, tr("压缩最大等级必须在 8 - 9 之间"));
    }
    if (!IsValidCompressionFilterList(m_disallowed)) {
        return FailOn(m_disallowedEdit, tr("输入的 IP 地址无效(IP 段/掩码)。"));
    }
    return true;
}
