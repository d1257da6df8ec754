/*
 * Builds the certificate form, checks the input and runs the generator on a worker thread.
 * onGenerate copies the fields into a request and shares an outcome object with the worker; the
 * thread's finished signal brings control back to onGenerated on the GUI thread, which reads the
 * outcome and either accepts the dialog or leaves it open for another try. m_worker doubles as the
 * busy flag: while it is set, neither closing nor a second start gets through.
 */
#include "ui/common/GenerateCertificateDlg.h"

#include "net/AsyncSslSocketLayer.h"
#include "net/CertificateFile.h"
#include "platform/qt/FileDialogs.h"
#include "platform/qt/MessageBoxes.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QVBoxLayout>

namespace {

constexpr int kTextWidth = 420;

// Stands in when the constructor gets an empty generator. It works on its arguments alone and
// touches no widget, as anything run on the worker thread must.
bool CreateWithTlsLibrary(const t_certificaterequest& r, std::string& error, t_certificatewrite& written)
{
    return CAsyncSslSocketLayer::CreateSelfSignedCertificate(r.file, r.bits, r.country, r.state, r.locality,
                                                             r.organisation, r.unit, r.commonName, r.email,
                                                             error, &written);
}

QLabel* wrappedText(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setMinimumWidth(kTextWidth);
    return label;
}

QLineEdit* field(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

} // namespace

CGenerateCertificateDlg::CGenerateCertificateDlg(QWidget* parent, Generator generator)
    : QDialog(parent), m_generator(generator ? std::move(generator) : Generator(CreateWithTlsLibrary))
{
    setObjectName(QStringLiteral("generateCertificateDialog"));
    setWindowTitle(tr("生成证书"));

    // All inputs sit in this one widget, so setBusy can lock them with a single call; the progress
    // bar and the buttons stay outside it.
    m_form = new QWidget(this);
    auto* form = new QFormLayout(m_form);
    form->setContentsMargins(0, 0, 0, 0);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    auto* sizes = new QHBoxLayout;
    auto* sizeGroup = new QButtonGroup(this);
    // Runs parallel to kKeyBits: entry i names the button for kKeyBits[i], so both lists, and the
    // size of m_keySizes, have to change together.
    const char* sizeNames[] = {"keySize1024", "keySize2048", "keySize4096"};
    for (std::size_t i = 0; i < kKeyBits.size(); ++i) {
        auto* radio = new QRadioButton(tr("%1 位").arg(kKeyBits[i]), m_form);
        radio->setObjectName(QString::fromLatin1(sizeNames[i]));
        sizeGroup->addButton(radio, static_cast<int>(i));
        sizes->addWidget(radio);
        m_keySizes[i] = radio;
        if (kKeyBits[i] == 1024) {
            // Still offered for old servers; say what it costs today.
            auto* note = new QLabel(tr("(当前的客户端会拒绝该密钥)"), m_form);
            note->setObjectName(QStringLiteral("keySize1024Note"));
            note->setEnabled(false);
            sizes->addWidget(note);
        }
    }
    sizes->addStretch(1);
    // Index 1 picks 2048 bits. One button must start out checked, because onGenerate reads the
    // size from whichever is checked.
    m_keySizes[kDefaultKeySizeIndex]->setChecked(true);
    auto* sizeLabel = new QLabel(tr("密钥大小(&K):"), m_form);
    sizeLabel->setBuddy(m_keySizes[0]);
    form->addRow(sizeLabel, sizes);

    m_country = field("country", m_form);
    m_country->setMaxLength(2);
    m_state = field("state", m_form);
    m_locality = field("locality", m_form);
    m_organisation = field("organisation", m_form);
    m_unit = field("unit", m_form);
    m_email = field("email", m_form);
    m_commonName = field("commonName", m_form);
    form->addRow(tr("国家代码(&D) (2 位数字):"), m_country);
    form->addRow(tr("州/省(&F):"), m_state);
    form->addRow(tr("地区(&L) (城市):"), m_locality);
    form->addRow(tr("组织(&O):"), m_organisation);
    form->addRow(tr("组织单位(&U):"), m_unit);
    form->addRow(tr("联系 &E-Mail:"), m_email);
    form->addRow(tr("通用名称(&C) (服务器地址):"), m_commonName);

    auto* fileLabel = new QLabel(tr("将密钥与证书保存到该文件(&S):"), m_form);
    m_file = field("file", m_form);
    fileLabel->setBuddy(m_file);
    auto* browse = new QPushButton(tr("浏览(&B)"), m_form);
    browse->setObjectName(QStringLiteral("browse"));
    // Push buttons in a dialog are auto-default and would take over the Enter key when focused;
    // this leaves Enter to the generate button.
    browse->setAutoDefault(false);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(browse);
    form->addRow(fileLabel);
    form->addRow(fileRow);
    connect(browse, &QPushButton::clicked, this, &CGenerateCertificateDlg::onBrowse);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setRange(0, 0); // busy indicator; the library reports no progress
    m_progress->setTextVisible(false);
    // Keeps its room while hidden, so the dialog does not jump when generation starts.
    QSizePolicy keepRoom = m_progress->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_progress->setSizePolicy(keepRoom);
    m_progress->hide();

    auto* buttons = new QDialogButtonBox(this);
    m_generate = buttons->addButton(tr("生成证书(&G)"), QDialogButtonBox::AcceptRole);
    m_cancel = buttons->addButton(tr("取消"), QDialogButtonBox::RejectRole);
    m_generate->setObjectName(QStringLiteral("generate"));
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_generate->setDefault(true);
    // Goes to onGenerate rather than to the button box's accepted signal, so a click alone does
    // not close the dialog.
    connect(m_generate, &QPushButton::clicked, this, &CGenerateCertificateDlg::onGenerate);
    connect(m_cancel, &QPushButton::clicked, this, &CGenerateCertificateDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(wrappedText(
        tr("该对话框将会帮你创建一个用于让 Quarrow Server 接受 SSl/TLS 连接的新私钥以及一个自签证书。"),
        this));
    layout->addWidget(
        wrappedText(tr("请填写下列必要的信息。错误的、不完整的信息将会影响客户端的正常识别。"), this));
    layout->addWidget(m_form);
    layout->addWidget(wrappedText(tr("证书生成所耗费的时间将依赖于密钥的大小。"), this));
    layout->addWidget(m_progress);
    layout->addWidget(buttons);
    // The window follows the layout's size hint and cannot be resized by the user, so a change in
    // the visible content would change the window itself.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

CGenerateCertificateDlg::~CGenerateCertificateDlg()
{
    if (m_worker != nullptr) {
        // The worker only touches its own copies; wait so it does not outlive the process state.
        m_worker->wait();
        // QThread::create returns a thread without a parent, so it has to be deleted here. A
        // finished signal still queued for this dialog is dropped with it, so onGenerated does not
        // delete the thread a second time.
        delete m_worker;
    }
}

// Escape, the window's close button and the cancel button all end up here, so this one check
// covers them.
void CGenerateCertificateDlg::reject()
{
    if (IsGenerating()) {
        return;
    }
    QDialog::reject();
}

void CGenerateCertificateDlg::onBrowse()
{
    const std::optional<QString> file =
        filedialogs::SaveFile(this, tr("另存为"), QStringLiteral("certificate.crt"), QString());
    if (file) {
        m_file->setText(*file);
    }
}

void CGenerateCertificateDlg::onGenerate()
{
    if (IsGenerating()) {
        return;
    }
    const QString country = m_country->text();
    // The field's maximum length is 2, so this turns away an empty or one-character entry.
    // Returning here is harmless to the state: no worker or outcome exists yet.
    if (country.size() != 2) {
        m_country->setFocus();
        messageboxes::Plain(this, tr("请输入一个 2 位数字的国家代码"));
        return;
    }
    if (m_file->text().isEmpty()) {
        m_file->setFocus();
        messageboxes::Plain(this, tr("请输入一个文件名称"));
        return;
    }
    // The file written is the one the field shows: a relative name is taken from the home folder.
    const QString file = QString::fromStdString(
        ResolveCertificatePath(m_file->text().toStdString(), QDir::homePath().toStdString()));
    m_file->setText(file);

    t_certificaterequest request;
    request.file = file.toStdString();
    // The button group is exclusive and starts with a checked button, so one entry matches.
    for (std::size_t i = 0; i < m_keySizes.size(); ++i) {
        if (m_keySizes[i]->isChecked()) {
            request.bits = kKeyBits[i];
        }
    }
    request.country = country.toUpper().toStdString();
    request.state = m_state->text().toStdString();
    request.locality = m_locality->text().toStdString();
    request.organisation = m_organisation->text().toStdString();
    request.unit = m_unit->text().toStdString();
    request.commonName = m_commonName->text().toStdString();
    request.email = m_email->text().toStdString();

    // Shared by the dialog and the worker's lambda, so the result lives as long as either needs
    // it. The GUI thread must not read it before the worker has finished, as no lock guards it.
    auto outcome = std::make_shared<t_outcome>();
    m_outcome = outcome;
    m_outputFile = file;
    // The lambda captures copies and not this, so the worker never reaches the widgets or the
    // dialog's members.
    m_worker = QThread::create([generator = m_generator, request, outcome] {
        outcome->ok = generator(request, outcome->error, outcome->written);
    });
    // Connected before start() so that even a very quick run is noticed. The signal is emitted in
    // the worker thread, and the connection queues the call to the GUI thread, where this dialog
    // lives.
    connect(m_worker, &QThread::finished, this, &CGenerateCertificateDlg::onGenerated);
    setBusy(true);
    m_worker->start();
}

void CGenerateCertificateDlg::onGenerated()
{
    // finished is emitted while the thread is still winding down; deleting a QThread that is still
    // running would abort the program, so its end is awaited first.
    m_worker->wait();
    delete m_worker;
    // Has to be cleared before the messages below, since IsGenerating() would otherwise keep
    // refusing to close or to start again.
    m_worker = nullptr;
    setBusy(false);
    const std::shared_ptr<t_outcome> outcome = std::move(m_outcome);
    if (outcome->ok) {
        QString message = tr("证书已被成功生成。\n文件: %1").arg(m_outputFile);
        if (outcome->written.modeTightened) {
            message += tr("\n该文件原来的权限允许他人访问，现已改为只有所有者可读写 (0600)。");
        }
        messageboxes::Plain(this, message);
        QDialog::accept();
        return;
    }
    QString message = tr("无法生成证书。");
    if (!outcome->error.empty()) {
        message += tr("\n原因: ") + QString::fromStdString(outcome->error);
    }
    // No accept or reject follows: the dialog stays open with its fields filled, and the user can
    // correct them and try again.
    messageboxes::Plain(this, message);
}

void CGenerateCertificateDlg::setBusy(bool busy)
{
    m_form->setEnabled(!busy);
    m_generate->setEnabled(!busy);
    m_cancel->setEnabled(!busy);
    m_progress->setVisible(busy);
    if (busy) {
        setCursor(Qt::BusyCursor);
    } else {
        unsetCursor();
    }
}
