#include "settings/ui/OptionsMiscPage.h"

#include "local/Options.h"
#include "platform/qt/DataExchange.h"
#include "settings/ui/OptionsDlg.h"
#include "settings/ui/PageLayout.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

COptionsMiscPage::COptionsMiscPage(COptionsDlg& owner)
    : COptionsPage(owner), m_hidePasswordsBox(new QCheckBox(tr("禁止在消息日志中显示密码(&D)"), this)),
      m_startMinimizedBox(new QCheckBox(tr("启动时最小化(&S)"), this)),
      m_transferBufferEdit(pagelayout::DigitsEdit(this, "miscTransferBuffer", 6)),
      m_socketBufferEdit(pagelayout::DigitsEdit(this, "miscSocketBuffer", 6)),
      m_sharedWriteBox(new QCheckBox(tr("允许下载当前正在被其他进程写入的文件(&A)"), this)),
      m_ignoreLocalPortBox(
          new QCheckBox(tr("如果远程地址是可路由的，那么在 PORT 命令中则忽略不可路由的 &IP"), this))
{
    setObjectName(QStringLiteral("miscPage"));
    m_hidePasswordsBox->setObjectName(QStringLiteral("miscHidePasswords"));
    m_startMinimizedBox->setObjectName(QStringLiteral("miscStartMinimized"));
    m_sharedWriteBox->setObjectName(QStringLiteral("miscSharedWrite"));
    m_ignoreLocalPortBox->setObjectName(QStringLiteral("miscIgnoreLocalPort"));

    auto* transferLabel = new QLabel(tr("内部传输缓存大小(&B):"), this);
    transferLabel->setBuddy(m_transferBufferEdit);
    auto* socketLabel = new QLabel(tr("&Socket 缓存大小:"), this);
    socketLabel->setBuddy(m_socketBufferEdit);
    auto* buffers = new QGridLayout;
    buffers->addWidget(transferLabel, 0, 0);
    buffers->addWidget(m_transferBufferEdit, 0, 1);
    buffers->addWidget(new QLabel(tr("(默认: 32768)"), this), 0, 2);
    buffers->addWidget(socketLabel, 1, 0);
    buffers->addWidget(m_socketBufferEdit, 1, 1);
    buffers->addWidget(new QLabel(tr("(默认: 65536)"), this), 1, 2);
    buffers->setColumnStretch(3, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_hidePasswordsBox);
    layout->addWidget(m_startMinimizedBox);
    layout->addSpacing(8);
    layout->addLayout(buffers);
    layout->addWidget(pagelayout::Note(tr("如果传输速度过慢那么请调整上面的数值。"), this));
    layout->addWidget(
        pagelayout::Note(tr("请谨慎更改缓存大小值，错误地将该值设置的过大或过小都有可能对数据吞吐量产生极"
                            "大的影响。"),
                         this));
    layout->addSpacing(8);
    layout->addWidget(m_sharedWriteBox);
    layout->addLayout(pagelayout::Indented(pagelayout::Note(tr("请注意，这样将有可能会导致传输失败"), this)));
    layout->addWidget(m_ignoreLocalPortBox);
    layout->addStretch();
}

void COptionsMiscPage::DoDataExchange(CDataExchange& dx)
{
    dx.Check(m_hidePasswordsBox, m_hidePasswords);
    dx.Check(m_startMinimizedBox, m_startMinimized);
    // The limit of 6 matches the one given to DigitsEdit in the constructor; change both together.
    dx.Text(m_transferBufferEdit, m_transferBuffer, 6);
    dx.Text(m_socketBufferEdit, m_socketBuffer, 6);
    dx.Check(m_sharedWriteBox, m_sharedWrite);
    dx.Check(m_ignoreLocalPortBox, m_ignoreLocalPort);
}

void COptionsMiscPage::LoadPage()
{
    m_hidePasswords = Owner().GetSettingNumber(Setting::ShowPassInLog) == 0 ? 1 : 0;
    m_startMinimized = Owner().Options().GetOptionNumber(COptions::StartMinimized) != 0 ? 1 : 0;
    m_transferBuffer = GetSettingNumberText(Setting::BufferSize);
    m_socketBuffer = GetSettingNumberText(Setting::NetworkBufferSize);
    m_sharedWrite = Owner().GetSettingNumber(Setting::AllowSharedWrite) != 0 ? 1 : 0;
    m_ignoreLocalPort = Owner().GetSettingNumber(Setting::ActiveIgnoreLocal) != 0 ? 1 : 0;
}

void COptionsMiscPage::StorePage()
{
    Owner().SetSettingNumber(Setting::ShowPassInLog, m_hidePasswords != 0 ? 0 : 1);
    SetSettingNumberFromText(Setting::BufferSize, m_transferBuffer);
    SetSettingNumberFromText(Setting::NetworkBufferSize, m_socketBuffer);
    Owner().SetSettingNumber(Setting::AllowSharedWrite, m_sharedWrite != 0 ? 1 : 0);
    Owner().SetSettingNumber(Setting::ActiveIgnoreLocal, m_ignoreLocalPort != 0 ? 1 : 0);
}

void COptionsMiscPage::StoreInterfaceOptions()
{
    Owner().Options().SetOptionNumber(COptions::StartMinimized, m_startMinimized != 0 ? 1 : 0);
}
