#include "settings/ui/OptionsSslPage.h"

#include "net/AsyncSslSocketLayer.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/FileDialogs.h"
#include "platform/qt/MessageBoxes.h"
#include "settings/PortList.h"
#include "settings/ui/OptionsDlg.h"
#include "settings/ui/PageLayout.h"
#include "ui/common/GenerateCertificateDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QCheckBox* checkBox(const QString& text, const char* name, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QLineEdit* lineEdit(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

// Qt makes push buttons in a dialog auto-default, so Enter typed in an edit could press one of
// them. Turning that off leaves Enter to the dialog's own default button.
QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* push = new QPushButton(text, parent);
    push->setObjectName(QString::fromLatin1(name));
    push->setAutoDefault(false);
    return push;
}

} // namespace

COptionsSslPage::COptionsSslPage(COptionsDlg& owner)
    : COptionsPage(owner),
      m_enableBox(checkBox(tr("为 FTP 启用 SSL/TLS 支持(&E) (FTPS)"), "sslEnable", this)),
      m_keyFileEdit(lineEdit("sslKeyFile", this)), m_browseKey(button(tr("浏览(&B)"), "sslBrowseKey", this)),
      m_certificateFileEdit(lineEdit("sslCertificateFile", this)),
      m_browseCertificate(button(tr("浏览(&R)"), "sslBrowseCertificate", this)),
      m_passwordEdit(lineEdit("sslKeyPassword", this)),
      m_allowExplicitBox(checkBox(tr("允许 FTP 使用显示加密模式的 TLS(&A)"), "sslAllowExplicit", this)),
      m_forceExplicitBox(checkBox(tr("不允许未加密的 FTP(&D)"), "sslForceExplicit", this)),
      m_forceProtPBox(
          checkBox(tr("在 SSL/TLS 模式中强制使用“PR&OT P”加密数据通道传输文件"), "sslForceProtP", this)),
      m_implicitPortsEdit(lineEdit("sslImplicitPorts", this)),
      m_generate(button(tr("生成新证书(&G)"), "sslGenerate", this))
{
    setObjectName(QStringLiteral("sslPage"));
    m_passwordEdit->setEchoMode(QLineEdit::Password);

    auto* files = new QGridLayout;
    auto addFileRow = [&](int row, const QString& label, QLineEdit* edit, QWidget* trailing) {
        auto* text = new QLabel(label, this);
        text->setBuddy(edit);
        files->addWidget(text, row, 0);
        files->addWidget(edit, row, 1);
        if (trailing != nullptr) {
            files->addWidget(trailing, row, 2);
        }
    };
    addFileRow(0, tr("私钥文件(&P):"), m_keyFileEdit, m_browseKey);
    addFileRow(1, tr("证书文件(&C):"), m_certificateFileEdit, m_browseCertificate);
    addFileRow(2, tr("密钥密码(&K):"), m_passwordEdit, nullptr);
    pagelayout::Indent(files);

    auto* options = pagelayout::Indent(new QVBoxLayout);
    options->addWidget(m_allowExplicitBox);
    options->addLayout(pagelayout::Indented(m_forceExplicitBox));
    options->addWidget(m_forceProtPBox);
    auto* portsLabel = new QLabel(tr("在下列端口中监听隐式 SS&L/TLS 连接 (默认端口: 990):"), this);
    portsLabel->setBuddy(m_implicitPortsEdit);
    options->addWidget(portsLabel);
    options->addWidget(m_implicitPortsEdit);
    options->addWidget(
        pagelayout::Note(tr("注意: 如果 FTP 使用显示加密模式的 TLS，那么将会共享标准的 FTP 端口"), this));

    auto* generateRow = new QHBoxLayout;
    generateRow->addStretch();
    generateRow->addWidget(m_generate);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_enableBox);
    layout->addLayout(files);
    layout->addLayout(options);
    layout->addLayout(generateRow);
    layout->addStretch();

    connect(m_enableBox, &QCheckBox::clicked, this, &COptionsSslPage::updateControlState);
    connect(m_allowExplicitBox, &QCheckBox::clicked, this, &COptionsSslPage::updateControlState);
    connect(m_browseKey, &QPushButton::clicked, this, [this] { browseInto(m_keyFileEdit); });
    connect(m_browseCertificate, &QPushButton::clicked, this, [this] { browseInto(m_certificateFileEdit); });
    connect(m_generate, &QPushButton::clicked, this, &COptionsSslPage::generateCertificate);
    updateControlState();
}

void COptionsSslPage::DoDataExchange(CDataExchange& dx)
{
    dx.Check(m_enableBox, m_enable);
    dx.Text(m_keyFileEdit, m_keyFile);
    dx.Text(m_certificateFileEdit, m_certificateFile);
    dx.Text(m_passwordEdit, m_password);
    dx.Check(m_allowExplicitBox, m_allowExplicit);
    dx.Check(m_forceExplicitBox, m_forceExplicit);
    dx.Check(m_forceProtPBox, m_forceProtP);
    dx.Text(m_implicitPortsEdit, m_implicitPorts);
    // Setting a check box from code emits no `clicked`, so the dependent controls must be brought
    // in line here after a load.
    if (!dx.saving()) {
        updateControlState();
    }
}

// The file paths can be typed on any connection, but browsing needs a local one, because the file
// dialog shows this machine's disks. With TLS enabled on a remote connection, the edits are usable
// and both browse buttons are not. The generate button is not touched, so it works even with TLS
// off.
void COptionsSslPage::updateControlState()
{
    const bool enabled = m_enableBox->isChecked();
    const bool canBrowse = enabled && Owner().IsLocalConnection();
    for (QWidget* control :
         {static_cast<QWidget*>(m_keyFileEdit), static_cast<QWidget*>(m_certificateFileEdit),
          static_cast<QWidget*>(m_passwordEdit), static_cast<QWidget*>(m_allowExplicitBox),
          static_cast<QWidget*>(m_forceProtPBox), static_cast<QWidget*>(m_implicitPortsEdit)}) {
        control->setEnabled(enabled);
    }
    m_browseKey->setEnabled(canBrowse);
    m_browseCertificate->setEnabled(canBrowse);
    m_forceExplicitBox->setEnabled(enabled && m_allowExplicitBox->isChecked());
}

void COptionsSslPage::browseInto(QLineEdit* edit)
{
    UpdateData(CDataExchange::Direction::Save);
    const std::optional<QString> file = filedialogs::OpenFile(this, tr("打开"), edit->text(), QString());
    if (file) {
        edit->setText(*file);
        UpdateData(CDataExchange::Direction::Save);
    }
}

void COptionsSslPage::generateCertificate()
{
    UpdateData(CDataExchange::Direction::Save);
    CGenerateCertificateDlg dialog(this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    m_keyFileEdit->setText(dialog.OutputFile());
    m_certificateFileEdit->setText(dialog.OutputFile());
    UpdateData(CDataExchange::Direction::Save);
}

void COptionsSslPage::LoadPage()
{
    m_enable = Owner().GetSettingNumber(Setting::EnableSsl) != 0 ? 1 : 0;
    m_keyFile = Owner().GetSettingText(Setting::SslKeyFile);
    m_password = Owner().GetSettingText(Setting::SslKeyPassword);
    m_certificateFile = Owner().GetSettingText(Setting::SslCertificateFile);
    m_implicitPorts = Owner().GetSettingText(Setting::ImplicitSslPorts);
    m_allowExplicit = Owner().GetSettingNumber(Setting::AllowExplicitSsl) != 0 ? 1 : 0;
    m_forceExplicit = Owner().GetSettingNumber(Setting::ForceExplicitSsl) != 0 ? 1 : 0;
    m_forceProtP = Owner().GetSettingNumber(Setting::ForceProtP) != 0 ? 1 : 0;
}

void COptionsSslPage::StorePage()
{
    Owner().SetSettingNumber(Setting::EnableSsl, m_enable != 0 ? 1 : 0);
    Owner().SetSettingText(Setting::SslKeyFile, m_keyFile);
    Owner().SetSettingText(Setting::SslKeyPassword, m_password);
    Owner().SetSettingText(Setting::SslCertificateFile, m_certificateFile);
    Owner().SetSettingText(Setting::ImplicitSslPorts, m_implicitPorts);
    Owner().SetSettingNumber(Setting::AllowExplicitSsl, m_allowExplicit != 0 ? 1 : 0);
    Owner().SetSettingNumber(Setting::ForceExplicitSsl, m_forceExplicit != 0 ? 1 : 0);
    Owner().SetSettingNumber(Setting::ForceProtP, m_forceProtP != 0 ? 1 : 0);
}

bool COptionsSslPage::CheckValues()
{
    const t_portlist ports = ReadPortList(m_implicitPorts);
    if (!ports.valid && m_enable != 0) {
        return FailOn(m_implicitPortsEdit, tr("端口值无效，请输入一个在 1 - 65535 之间的端口。"));
    }
    m_implicitPorts = ports.ports;
    m_implicitPortsEdit->setText(QString::fromStdString(m_implicitPorts));
    if (m_enable == 0 || !Owner().IsLocalConnection()) {
        return true; // the server checks files it cannot share with us
    }
    return checkCertificateAndKey();
}

bool COptionsSslPage::checkCertificateAndKey()
{
    std::string error;
    int result = TlsOk;
    bool weak = false;
    {
        CAsyncSslSocketLayer layer;
        result = layer.LoadCertificateAndKey(
            m_certificateFile, m_keyFile, m_password.empty() ? nullptr : m_password.c_str(), &error, &weak);
    }
    if (result == TlsOk) {
        if (weak) {
            Owner().ReportStatus(tr("注意: 证书的密钥或签名强度较弱，本机的 OpenSSL 安全策略会拒绝它，"
                                    "当前的客户端可能无法连接。建议生成一个 2048 位或更长的新密钥。")
                                     .toStdString(),
                                 0);
        }
        return true;
    }
    QString message;
    if (result == TlsLibraryMissing) {
        message = tr("未能载入 SSL 库");
    } else if (result == TlsInitFailed) {
        message = tr("未能初始化 SSL 库");
    } else {
        message = error.empty() ? tr("未能设置证书与私钥") : QString::fromStdString(error);
    }
    Owner().ShowPage(this);
    messageboxes::Warning(this, message);
    return false;
}
