#include "session/ui/ConnectDialogWindow.h"

#include "platform/qt/DialogButtons.h"
#include "platform/qt/MessageBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

ConnectDialogWindow::ConnectDialogWindow(CConnectDialog& dialog, QWidget* parent)
    : QDialog(parent), m_dialog(dialog), m_saved(new QComboBox(this)), m_name(new QLineEdit(this)),
      m_address(new QLineEdit(this)), m_port(new QLineEdit(this)), m_password(new QLineEdit(this)),
      m_always(new QCheckBox(tr("总是连接到该服务器(&A)"), this))
{
    setWindowTitle(QString::fromUtf8(CConnectDialog::kCaption));
    setObjectName(QStringLiteral("connectDialog"));
    m_saved->setObjectName(QStringLiteral("savedServers"));
    m_name->setObjectName(QStringLiteral("serverName"));
    m_address->setObjectName(QStringLiteral("address"));
    m_port->setObjectName(QStringLiteral("port"));
    m_password->setObjectName(QStringLiteral("password"));
    m_always->setObjectName(QStringLiteral("alwaysUseLastServer"));

    m_port->setMaxLength(5);
    m_port->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_port));
    m_password->setEchoMode(QLineEdit::Password);
    m_address->setMinimumWidth(220);

    for (const t_serverlogin& server : dialog.saved) {
        m_saved->addItem(QString::fromStdString(CConnectDialog::Label(server)));
    }
    m_saved->setPlaceholderText(dialog.saved.empty() ? tr("(无)") : tr("选择已保存的服务器"));
    m_saved->setCurrentIndex(-1);
    m_saved->setEnabled(!dialog.saved.empty());
    connect(m_saved, &QComboBox::activated, this, &ConnectDialogWindow::pick);
    m_name->setPlaceholderText(tr("可选，用于已保存的服务器列表"));
    m_name->setText(QString::fromStdString(dialog.fields.name));
    m_address->setText(QString::fromStdString(dialog.fields.address));
    m_port->setText(QString::fromStdString(dialog.fields.port));
    m_password->setText(QString::fromStdString(dialog.fields.password));
    m_always->setChecked(dialog.fields.alwaysUseLastServer);

    auto* form = new QFormLayout;
    auto addRow = [&](const QString& label, QLineEdit* edit) {
        auto* text = new QLabel(label, this);
        text->setBuddy(edit);
        form->addRow(text, edit);
    };
    auto* savedLabel = new QLabel(tr("已保存的服务器(&V):"), this);
    savedLabel->setBuddy(m_saved);
    form->addRow(savedLabel, m_saved);
    addRow(tr("名称(&N):"), m_name);
    addRow(tr("服务器地址(&S):"), m_address);
    addRow(tr("端口(&P):"), m_port);
    addRow(tr("管理密码:"), m_password);
    form->addRow(m_always);

    const t_okcancel buttons = MakeOkCancelButtons(this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons.box);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    QLineEdit* first = m_address;
    if (dialog.initialFocus == CConnectDialog::Field::Port) {
        first = m_port;
    } else if (dialog.initialFocus == CConnectDialog::Field::Password) {
        first = m_password;
    }
    first->setFocus();
    first->selectAll();
}

void ConnectDialogWindow::pick(int index)
{
    if (index < 0) {
        return;
    }
    m_dialog.Pick(static_cast<std::size_t>(index));
    m_name->setText(QString::fromStdString(m_dialog.fields.name));
    m_address->setText(QString::fromStdString(m_dialog.fields.address));
    m_port->setText(QString::fromStdString(m_dialog.fields.port));
    m_password->setText(QString::fromStdString(m_dialog.fields.password));
}

void ConnectDialogWindow::accept()
{
    m_dialog.fields.name = m_name->text().toStdString();
    m_dialog.fields.address = m_address->text().toStdString();
    m_dialog.fields.port = m_port->text().toStdString();
    m_dialog.fields.password = m_password->text().toStdString();
    m_dialog.fields.alwaysUseLastServer = m_always->isChecked();
    if (auto failure = m_dialog.Confirm()) {
        messageboxes::Warning(this, QString::fromStdString(failure->message));
        QLineEdit* field = failure->field == CConnectDialog::Field::Address ? m_address : m_port;
        field->setFocus();
        field->selectAll();
        return;
    }
    QDialog::accept();
}
