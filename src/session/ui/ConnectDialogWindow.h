#pragma once
// The connect dialog's window over CConnectDialog: address, port, password, "always" check box,
// and the SSH server and key of a tunnel.

#include "session/ConnectDialog.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

class ConnectDialogWindow : public QDialog
{
    Q_OBJECT
public:
    ConnectDialogWindow(CConnectDialog& dialog, QWidget* parent = nullptr);

    void accept() override;

private:
    void pick(int index);
    void showSshFields();
    void browseIdentity();

    CConnectDialog& m_dialog;
    QComboBox* m_saved;
    QLineEdit* m_name;
    QLineEdit* m_address;
    QLineEdit* m_port;
    QLineEdit* m_password;
    QCheckBox* m_always;
    QCheckBox* m_viaSsh;
    QLineEdit* m_sshTarget;
    QLineEdit* m_sshIdentity;
    QWidget* m_browse;
};
