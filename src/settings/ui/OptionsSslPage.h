#pragma once
// FTP over TLS: whether the server offers it, its key and certificate files with the key's pass
// phrase, explicit and implicit TLS, and the generation of a new self-signed certificate. On a
// local connection the files can be browsed for and are checked before the settings are sent.

#include "settings/ui/OptionsPage.h"

#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;

class COptionsSslPage : public COptionsPage
{
    Q_OBJECT
public:
    explicit COptionsSslPage(COptionsDlg& owner);

    bool CheckValues() override;
    void StorePage() override;
    void LoadPage() override;

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    void updateControlState();
    void browseInto(QLineEdit* edit);
    void generateCertificate();
    // Loads the key and certificate files with the pass phrase; false after reporting why not.
    bool checkCertificateAndKey();

    QCheckBox* m_enableBox;
    QLineEdit* m_keyFileEdit;
    QPushButton* m_browseKey;
    QLineEdit* m_certificateFileEdit;
    QPushButton* m_browseCertificate;
    QLineEdit* m_passwordEdit;
    QCheckBox* m_allowExplicitBox;
    QCheckBox* m_forceExplicitBox;
    QCheckBox* m_forceProtPBox;
    QLineEdit* m_implicitPortsEdit;
    QPushButton* m_generate;

    int m_enable = 0;
    std::string m_keyFile;
    std::string m_certificateFile;
    std::string m_password; // never logged or shown
    int m_allowExplicit = 0;
    int m_forceExplicit = 0;
    int m_forceProtP = 0;
    std::string m_implicitPorts;
};
