#pragma once
// Collects the key size, the subject and the output file of a new private key with a self-signed
// certificate, and creates both. Ends with OK after a successful generation; the caller then reads
// OutputFile(). Generation runs on a worker thread so the window stays responsive; its outcome is
// handled back on the GUI thread.

#include "net/CertificateFile.h"

#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <string>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QThread;

// What the dialog asks to be generated (UTF-8 texts, country already upper-cased).
struct t_certificaterequest
{
    std::string file;
    int bits = 2048;
    std::string country;
    std::string state;
    std::string locality;
    std::string organisation;
    std::string unit;
    std::string commonName;
    std::string email;
};

class CGenerateCertificateDlg : public QDialog
{
    Q_OBJECT
public:
    // Runs on the worker thread; false with the reason in error, and on success written tells
    // what the write did to the file.
    using Generator = std::function<bool(const t_certificaterequest& request, std::string& error,
                                         t_certificatewrite& written)>;

    static constexpr std::array<int, 3> kKeyBits = {1024, 2048, 4096};
    static constexpr int kDefaultKeySizeIndex = 1;

    // generator: empty for the real key and certificate creation.
    explicit CGenerateCertificateDlg(QWidget* parent = nullptr, Generator generator = {});
    ~CGenerateCertificateDlg() override;

    // The file the key and certificate were written to.
    QString OutputFile() const { return m_outputFile; }
    bool IsGenerating() const { return m_worker != nullptr; }

    // Closing is refused while a generation runs.
    void reject() override;

private:
    struct t_outcome
    {
        bool ok = false;
        std::string error;
        t_certificatewrite written;
    };

    void onBrowse();
    void onGenerate();
    void onGenerated();
    void setBusy(bool busy);

    Generator m_generator;
    QString m_outputFile;
    std::array<QRadioButton*, 3> m_keySizes{};
    QLineEdit* m_country = nullptr;
    QLineEdit* m_state = nullptr;
    QLineEdit* m_locality = nullptr;
    QLineEdit* m_organisation = nullptr;
    QLineEdit* m_unit = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_commonName = nullptr;
    QLineEdit* m_file = nullptr;
    QWidget* m_form = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_generate = nullptr;
    QPushButton* m_cancel = nullptr;
    QThread* m_worker = nullptr;
    std::shared_ptr<t_outcome> m_outcome;
};
