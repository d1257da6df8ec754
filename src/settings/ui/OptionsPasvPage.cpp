#include "settings/ui/OptionsPasvPage.h"

#include "platform/qt/DataExchange.h"
#include "settings/PasvSettings.h"
#include "settings/ui/OptionsDlg.h"
#include "settings/ui/PageLayout.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

COptionsPasvPage::COptionsPasvPage(COptionsDlg& owner)
    : COptionsPage(owner), m_defaultRadio(new QRadioButton(tr("默认(&D)"), this)),
      m_addressRadio(new QRadioButton(tr("使用下列 IP(&U):"), this)),
      m_urlRadio(new QRadioButton(tr("在下列位置中检索外部 IP 地址(&R):"), this)),
      m_addressEdit(new QLineEdit(this)), m_urlEdit(new QLineEdit(this)),
      m_noExternalOnLocalBox(new QCheckBox(tr("如果是本地连接则不使用外部 IP(&O)"), this)),
      m_customPortsBox(new QCheckBox(tr("使用自定义端口范围(&P):"), this)),
      m_minPortEdit(pagelayout::DigitsEdit(this, "pasvMinPort", 5)),
      m_maxPortEdit(pagelayout::DigitsEdit(this, "pasvMaxPort", 5))
{
    setObjectName(QStringLiteral("pasvPage"));
    m_defaultRadio->setObjectName(QStringLiteral("pasvDefault"));
    m_addressRadio->setObjectName(QStringLiteral("pasvUseAddress"));
    m_urlRadio->setObjectName(QStringLiteral("pasvFromUrl"));
    m_addressEdit->setObjectName(QStringLiteral("pasvAddress"));
    m_urlEdit->setObjectName(QStringLiteral("pasvUrl"));
    m_noExternalOnLocalBox->setObjectName(QStringLiteral("pasvNoExternalOnLocal"));
    m_customPortsBox->setObjectName(QStringLiteral("pasvCustomPorts"));

    auto* addressGroup = new QGroupBox(tr("被动模式传输时使用的外部服务器 &IP 地址:"), this);
    auto* choices = new QVBoxLayout;
    choices->addWidget(m_defaultRadio);
    choices->addWidget(m_addressRadio);
    auto* addressRow = pagelayout::Indent(new QVBoxLayout);
    addressRow->addWidget(m_addressEdit);
    addressRow->addWidget(pagelayout::Note(tr("你同样也可以输入主机名称"), addressGroup));
    choices->addLayout(addressRow);
    choices->addWidget(m_urlRadio);
    choices->addLayout(pagelayout::Indented(m_urlEdit));
    choices->addStretch();

    auto* explanation = new QPlainTextEdit(addressGroup);
    explanation->setObjectName(QStringLiteral("pasvExplanation"));
    explanation->setReadOnly(true);
    explanation->setPlainText(tr(
        "如果你的网络当前正在使用一个 NAT "
        "路由器或正在受到防火墙的保护，那么请使用自定义被动设置来操作服务器。"
        "因为在这样的情况下，处于路由器的外部是无法直接访问服务器的 IP 地址，所以你必须在这里输入正确的地址。"
        "使用端口范围来限制将用于穿过路由器的端口号。"));
    explanation->setMinimumWidth(200);

    auto* top = new QHBoxLayout;
    top->addLayout(choices, 3);
    top->addWidget(explanation, 2);
    auto* groupLayout = new QVBoxLayout(addressGroup);
    groupLayout->addLayout(top);
    groupLayout->addWidget(
        pagelayout::Note(tr("如果你的外部 IP 地址是动态的，那么在它改变之后，服务器最多可能需要 5 "
                            "分钟才能察觉；通常在一次传输失败后约 30 秒即可察觉。"),
                         addressGroup));
    groupLayout->addWidget(m_noExternalOnLocalBox);

    auto* portsRow = new QHBoxLayout;
    portsRow->addWidget(m_customPortsBox);
    portsRow->addWidget(m_minPortEdit);
    portsRow->addWidget(new QLabel(QStringLiteral("-"), this));
    portsRow->addWidget(m_maxPortEdit);
    portsRow->addWidget(new QLabel(QStringLiteral("(1-65535)"), this));
    portsRow->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(addressGroup);
    layout->addLayout(portsRow);
    layout->addStretch();

    for (QAbstractButton* button :
         {static_cast<QAbstractButton*>(m_defaultRadio), static_cast<QAbstractButton*>(m_addressRadio),
          static_cast<QAbstractButton*>(m_urlRadio), static_cast<QAbstractButton*>(m_customPortsBox)}) {
        connect(button, &QAbstractButton::clicked, this, [this] {
            UpdateData(CDataExchange::Direction::Save);
            UpdateControlState();
        });
    }
    UpdateControlState();
}

void COptionsPasvPage::DoDataExchange(CDataExchange& dx)
{
    // The position in this list is the stored value: 0 default, 1 fixed address, 2 lookup through
    // a URL. StorePage writes it unchanged, so the order is part of the setting's format.
    dx.Radio({m_defaultRadio, m_addressRadio, m_urlRadio}, m_ipType);
    dx.Text(m_addressEdit, m_address);
    dx.Text(m_urlEdit, m_url);
    dx.Check(m_noExternalOnLocalBox, m_noExternalOnLocal);
    dx.Check(m_customPortsBox, m_useCustomPorts);
    dx.Text(m_minPortEdit, m_minPort, 5);
    dx.Text(m_maxPortEdit, m_maxPort, 5);
    // After filling the controls, the enabled states have to follow the new ticks; saving changes
    // nothing on screen, so it is skipped then.
    if (!dx.saving()) {
        UpdateControlState();
    }
}

void COptionsPasvPage::UpdateControlState()
{
    m_addressEdit->setEnabled(m_addressRadio->isChecked());
    m_urlEdit->setEnabled(m_urlRadio->isChecked());
    m_minPortEdit->setEnabled(m_customPortsBox->isChecked());
    m_maxPortEdit->setEnabled(m_customPortsBox->isChecked());
}

void COptionsPasvPage::LoadPage()
{
    m_ipType = Owner().GetSettingNumber(Setting::PasvIpType);
    m_address = Owner().GetSettingText(Setting::PasvIp);
    m_url = Owner().GetSettingText(Setting::PasvIpServer);
    m_useCustomPorts = Owner().GetSettingNumber(Setting::UseCustomPasvPorts) != 0 ? 1 : 0;
    m_minPort = GetSettingNumberText(Setting::PasvMinPort);
    m_maxPort = GetSettingNumberText(Setting::PasvMaxPort);
    m_noExternalOnLocal = Owner().GetSettingNumber(Setting::NoExternalIpOnLocal) != 0 ? 1 : 0;
}

void COptionsPasvPage::StorePage()
{
    Owner().SetSettingNumber(Setting::PasvIpType, m_ipType);
    Owner().SetSettingText(Setting::PasvIp, m_address);
    Owner().SetSettingText(Setting::PasvIpServer, m_url);
    Owner().SetSettingNumber(Setting::UseCustomPasvPorts, m_useCustomPorts != 0 ? 1 : 0);
    SetSettingNumberFromText(Setting::PasvMinPort, m_minPort);
    SetSettingNumberFromText(Setting::PasvMaxPort, m_maxPort);
    Owner().SetSettingNumber(Setting::NoExternalIpOnLocal, m_noExternalOnLocal != 0 ? 1 : 0);
}

bool COptionsPasvPage::CheckValues()
{
    t_pasvvalues values;
    values.ipType = m_ipType;
    values.address = m_address;
    values.url = m_url;
    values.useCustomPorts = m_useCustomPorts != 0;
    values.minPort = m_minPort;
    values.maxPort = m_maxPort;
    switch (CheckPasvValues(values)) {
    case PasvCheck::BadAddress:
        return FailOn(m_addressEdit, tr("请输入一个有效的 IP 地址或主机名称!"));
    case PasvCheck::BadUrl:
        return FailOn(m_urlEdit, tr("请输入 IP 自动探测服务器的完整 URL!"));
    case PasvCheck::BadPortRange:
        return FailOn(m_minPortEdit,
                      tr("端口值必须在 1 - 65535 之间。同样，第一个值必须小于或等于第二个值。"));
    case PasvCheck::Ok:
        break;
    }
    return true;
}
