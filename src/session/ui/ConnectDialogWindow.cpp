/*
 * Shows the connect dialog and carries values between its widgets and a CConnectDialog, which
 * holds the fields and decides whether they are acceptable. The constructor fills the widgets from
 * the fields, pick() refills them after a saved server is chosen, and accept() writes them back
 * and asks Confirm() before closing. Typed text reaches the fields only in accept(). The dialog
 * object is held by reference and must outlive the window.
 */
#include "session/ui/ConnectDialogWindow.h"

#include "platform/qt/DialogButtons.h"
#include "platform/qt/FileDialogs.h"
#include "platform/qt/InterfaceLanguage.h"
#include "platform/qt/MessageBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

ConnectDialogWindow::ConnectDialogWindow(CConnectDialog& dialog, QWidget* parent)
    : QDialog(parent), m_dialog(dialog), m_saved(new QComboBox(this)), m_name(new QLineEdit(this)),
      m_address(new QLineEdit(this)), m_port(new QLineEdit(this)), m_password(new QLineEdit(this)),
      m_always(new QCheckBox(tr("总是连接到该服务器(&A)"), this)),
      m_viaSsh(new QCheckBox(tr("通过 SSH"), this)), m_sshTarget(new QLineEdit(this)),
      m_sshIdentity(new QLineEdit(this))
{
    setWindowTitle(ShownText(CConnectDialog::kCaption));
    setObjectName(QStringLiteral("connectDialog"));
    m_saved->setObjectName(QStringLiteral("savedServers"));
    m_name->setObjectName(QStringLiteral("serverName"));
    m_address->setObjectName(QStringLiteral("address"));
    m_port->setObjectName(QStringLiteral("port"));
    m_password->setObjectName(QStringLiteral("password"));
    m_always->setObjectName(QStringLiteral("alwaysUseLastServer"));
    m_viaSsh->setObjectName(QStringLiteral("viaSsh"));
    m_sshTarget->setObjectName(QStringLiteral("sshTarget"));
    m_sshIdentity->setObjectName(QStringLiteral("sshIdentity"));
    m_sshTarget->setPlaceholderText(tr("[用户@]主机[:端口]"));
    m_sshIdentity->setPlaceholderText(tr("可选，默认用 ssh 自己的密钥"));
    m_viaSsh->setToolTip(tr("由 OpenSSH 的 ssh 建立加密隧道; 服务器地址和端口是 SSH 主机所见的管理端口"));

    // This limits the characters, not the value: an empty port or 99999 can still be entered, so
    // the widget gives no guarantee about the range.
    m_port->setMaxLength(5);
    m_port->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_port));
    m_password->setEchoMode(QLineEdit::Password);
    m_address->setMinimumWidth(220);

    // Items are added in the order of `saved`, so a combo box index is also the index that pick()
    // hands to Pick(). Sorting or filtering the list here would choose the wrong server.
    for (const t_serverlogin& server : dialog.saved) {
        m_saved->addItem(QString::fromStdString(CConnectDialog::Label(server)));
    }
    m_saved->setPlaceholderText(dialog.saved.empty() ? tr("(无)") : tr("选择已保存的服务器"));
    // Adding to an empty combo box can select its first item. With -1 nothing is chosen and the
    // placeholder shows, which matches fields that were not filled from the list.
    m_saved->setCurrentIndex(-1);
    m_saved->setEnabled(!dialog.saved.empty());
    // `activated` is emitted only for a choice by the user, so setting the index in code does not
    // overwrite the fields; choosing the same entry again does refill them.
    connect(m_saved, &QComboBox::activated, this, &ConnectDialogWindow::pick);
    m_name->setPlaceholderText(tr("可选，用于已保存的服务器列表"));
    m_name->setText(QString::fromStdString(dialog.fields.name));
    m_address->setText(QString::fromStdString(dialog.fields.address));
    m_port->setText(QString::fromStdString(dialog.fields.port));
    m_password->setText(QString::fromStdString(dialog.fields.password));
    m_always->setChecked(dialog.fields.alwaysUseLastServer);
    m_viaSsh->setChecked(dialog.fields.viaSsh);
    m_sshTarget->setText(QString::fromStdString(dialog.fields.sshTarget));
    m_sshIdentity->setText(QString::fromStdString(dialog.fields.sshIdentity));
    // Connected after setChecked above on purpose: showSshFields() uses m_browse, which has no
    // value until the button is made further down.
    connect(m_viaSsh, &QCheckBox::toggled, this, &ConnectDialogWindow::showSshFields);

    auto* form = new QFormLayout;
    // The label is made by hand, so its buddy must be set too; that is what lets the letter after
    // "&" move the focus to the edit field.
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
    form->addRow(m_viaSsh);
    auto* targetLabel = new QLabel(tr("SSH 服务器(&H):"), this);
    targetLabel->setBuddy(m_sshTarget);
    form->addRow(targetLabel, m_sshTarget);
    auto* browse = new QPushButton(tr("浏览(&B)..."), this);
    browse->setObjectName(QStringLiteral("browseIdentity"));
    m_browse = browse;
    connect(browse, &QPushButton::clicked, this, &ConnectDialogWindow::browseIdentity);
    auto* identityRow = new QHBoxLayout;
    identityRow->addWidget(m_sshIdentity, 1);
    identityRow->addWidget(browse);
    // The row's field is a layout holding two widgets, so the buddy names the edit field as the
    // shortcut's target.
    auto* identityLabel = new QLabel(tr("密钥文件(&K):"), this);
    identityLabel->setBuddy(m_sshIdentity);
    form->addRow(identityLabel, identityRow);
    form->addRow(m_always);
    // Sets the starting state, as no toggle signal has reached the slot yet. It must come after
    // m_browse is assigned.
    showSshFields();
    // In reading order: the SSH fields stand between the password and the check box.
    QWidget* const order[] = {m_password, m_viaSsh, m_sshTarget, m_sshIdentity, browse, m_always};
    // Tab order otherwise follows creation, where the "always" check box precedes the SSH fields
    // and the browse button comes last. Each call links one neighbouring pair, so the pairs must
    // be set from first to last.
    for (std::size_t i = 1; i < std::size(order); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }

    const t_okcancel buttons = MakeOkCancelButtons(this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons.box);
    // The window keeps to the layout's preferred size and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The address is also the fallback for any other initialFocus value. Selecting the text lets
    // typing replace what was filled in.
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
    // A negative index would turn into a huge one in the cast to std::size_t.
    if (index < 0) {
        return;
    }
    // Pick() must run first, since the lines below copy from the dialog's fields. The "always"
    // check box is left as the user set it.
    m_dialog.Pick(static_cast<std::size_t>(index));
    m_name->setText(QString::fromStdString(m_dialog.fields.name));
    m_address->setText(QString::fromStdString(m_dialog.fields.address));
    m_port->setText(QString::fromStdString(m_dialog.fields.port));
    m_password->setText(QString::fromStdString(m_dialog.fields.password));
    // When this changes the box, its toggled signal runs showSshFields(); when it doesn't, the SSH
    // widgets are already in the right state.
    m_viaSsh->setChecked(m_dialog.fields.viaSsh);
    m_sshTarget->setText(QString::fromStdString(m_dialog.fields.sshTarget));
    m_sshIdentity->setText(QString::fromStdString(m_dialog.fields.sshIdentity));
}

// The widgets are disabled rather than cleared, so switching SSH off and on again keeps what was
// typed, and accept() stores their text either way.
void ConnectDialogWindow::showSshFields()
{
    const bool on = m_viaSsh->isChecked();
    m_sshTarget->setEnabled(on);
    m_sshIdentity->setEnabled(on);
    m_browse->setEnabled(on);
}

void ConnectDialogWindow::browseIdentity()
{
    // A path already entered is where browsing starts; an empty field starts in the user's .ssh
    // directory.
    const QString start =
        m_sshIdentity->text().isEmpty() ? QDir::homePath() + QStringLiteral("/.ssh") : m_sshIdentity->text();
    // Without a chosen file the field keeps its text.
    if (const auto file = filedialogs::OpenFile(this, tr("选择 SSH 私钥文件"), start, QString())) {
        m_sshIdentity->setText(*file);
    }
}

void ConnectDialogWindow::accept()
{
    m_dialog.fields.name = m_name->text().toStdString();
    m_dialog.fields.address = m_address->text().toStdString();
    m_dialog.fields.port = m_port->text().toStdString();
    m_dialog.fields.password = m_password->text().toStdString();
    m_dialog.fields.alwaysUseLastServer = m_always->isChecked();
    m_dialog.fields.viaSsh = m_viaSsh->isChecked();
    // Only the SSH target loses surrounding blanks, such as those picked up by pasting; the other
    // texts are passed on exactly as typed.
    m_dialog.fields.sshTarget = m_sshTarget->text().trimmed().toStdString();
    m_dialog.fields.sshIdentity = m_sshIdentity->text().toStdString();
    // On failure the window stays open with the input intact and the focus on the field to
    // correct. Failures for fields other than the address and the SSH target go to the port. The
    // fields written above keep the rejected values until the next attempt.
    if (auto failure = m_dialog.Confirm()) {
        messageboxes::Warning(this, QString::fromStdString(failure->message));
        QLineEdit* field = failure->field == CConnectDialog::Field::Address     ? m_address
                           : failure->field == CConnectDialog::Field::SshTarget ? m_sshTarget
                                                                                : m_port;
        field->setFocus();
        field->selectAll();
        return;
    }
    // The qualified call closes the window with the accepted result; a plain accept() would call
    // this override again.
    QDialog::accept();
}
