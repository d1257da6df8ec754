#include "settings/ui/OptionsLoggingPage.h"

#include "platform/qt/DataExchange.h"
#include "settings/SettingNumberText.h"
#include "settings/ui/OptionsDlg.h"
#include "settings/ui/PageLayout.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

COptionsLoggingPage::COptionsLoggingPage(COptionsDlg& owner)
    : COptionsPage(owner), m_enableBox(new QCheckBox(tr("启用日志文件(&E)"), this)),
      m_limitSizeBox(new QCheckBox(tr("限制日志文件大小为(&L):"), this)),
      m_sizeEdit(pagelayout::DigitsEdit(this, "loggingSize", 6)),
      m_singleFileRadio(new QRadioButton(tr("将所有的日志保存到“Quarro&w Server.log”文件中"), this)),
      m_dailyFilesRadio(
          new QRadioButton(tr("每天使用一个不同的文件来保存日志(&U) (例如: qsv-2003-02-10.log)"), this)),
      m_deleteBox(new QCheckBox(tr("删除(&D)"), this)),
      m_daysEdit(pagelayout::DigitsEdit(this, "loggingDays", 3))
{
    setObjectName(QStringLiteral("loggingPage"));
    m_enableBox->setObjectName(QStringLiteral("loggingEnable"));
    m_limitSizeBox->setObjectName(QStringLiteral("loggingLimitSize"));
    m_singleFileRadio->setObjectName(QStringLiteral("loggingSingleFile"));
    m_dailyFilesRadio->setObjectName(QStringLiteral("loggingDailyFiles"));
    m_deleteBox->setObjectName(QStringLiteral("loggingDelete"));

    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(m_limitSizeBox);
    sizeRow->addWidget(m_sizeEdit);
    sizeRow->addWidget(new QLabel(QStringLiteral("KB"), this));
    sizeRow->addStretch();

    auto* typeGroup = new QGroupBox(tr("日志文件类型:"), this);
    typeGroup->setObjectName(QStringLiteral("loggingTypeGroup"));
    auto* deleteRow = pagelayout::Indent(new QHBoxLayout);
    deleteRow->addWidget(m_deleteBox);
    deleteRow->addWidget(m_daysEdit);
    deleteRow->addWidget(new QLabel(tr("天前的日志文件"), typeGroup));
    deleteRow->addStretch();
    auto* typeLayout = new QVBoxLayout(typeGroup);
    typeLayout->addWidget(m_singleFileRadio);
    typeLayout->addWidget(m_dailyFilesRadio);
    typeLayout->addLayout(deleteRow);

    auto* folderNote =
        pagelayout::Note(tr("所有的日志文件都将会被保存到“Quarrow Server”目录下的“Logs”\r\n子目录中。")
                             .remove(QLatin1Char('\r')),
                         this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_enableBox);
    layout->addLayout(sizeRow);
    layout->addWidget(typeGroup);
    layout->addWidget(folderNote);
    layout->addStretch();

    for (QAbstractButton* button :
         {static_cast<QAbstractButton*>(m_enableBox), static_cast<QAbstractButton*>(m_limitSizeBox),
          static_cast<QAbstractButton*>(m_deleteBox), static_cast<QAbstractButton*>(m_singleFileRadio),
          static_cast<QAbstractButton*>(m_dailyFilesRadio)}) {
        connect(button, &QAbstractButton::clicked, this, [this] {
            UpdateData(CDataExchange::Direction::Save);
            UpdateControlState();
        });
    }
    UpdateControlState();
}

void COptionsLoggingPage::DoDataExchange(CDataExchange& dx)
{
    dx.Check(m_enableBox, m_enable);
    dx.Check(m_limitSizeBox, m_limitSize);
    dx.Text(m_sizeEdit, m_size, 6);
    // m_fileType is the position in this list, 0 for the single file and 1 for daily files, so
    // reordering the radios would change what the stored setting means.
    dx.Radio({m_singleFileRadio, m_dailyFilesRadio}, m_fileType);
    dx.Check(m_deleteBox, m_deleteOld);
    dx.Text(m_daysEdit, m_days, 3);
    // The controls have just been filled without a clicked signal, so the enabled states would
    // otherwise still reflect the old ticks.
    if (!dx.saving()) {
        UpdateControlState();
    }
}

void COptionsLoggingPage::UpdateControlState()
{
    const bool enabled = m_enableBox->isChecked();
    const bool daily = m_dailyFilesRadio->isChecked();
    m_limitSizeBox->setEnabled(enabled);
    m_sizeEdit->setEnabled(enabled && m_limitSizeBox->isChecked());
    m_singleFileRadio->setEnabled(enabled);
    m_dailyFilesRadio->setEnabled(enabled);
    m_deleteBox->setEnabled(enabled && daily);
    // Needs all three choices: with a single log file the day count is grey even if the delete box
    // is ticked.
    m_daysEdit->setEnabled(enabled && daily && m_deleteBox->isChecked());
}

void COptionsLoggingPage::LoadPage()
{
    m_enable = Owner().GetSettingNumber(Setting::EnableLogging) != 0 ? 1 : 0;
    const std::int64_t size = Owner().GetSettingNumber(Setting::LogsizeLimit);
    m_limitSize = size != 0 ? 1 : 0;
    if (size != 0) {
        m_size = GetSettingNumberText(Setting::LogsizeLimit);
    }
    m_fileType = Owner().GetSettingNumber(Setting::LogfileType);
    const std::int64_t days = Owner().GetSettingNumber(Setting::LogfileDeleteTime);
    m_deleteOld = days != 0 ? 1 : 0;
    if (days != 0) {
        m_days = GetSettingNumberText(Setting::LogfileDeleteTime);
    }
}

void COptionsLoggingPage::StorePage()
{
    Owner().SetSettingNumber(Setting::EnableLogging, m_enable != 0 ? 1 : 0);
    Owner().SetSettingNumber(Setting::LogsizeLimit, m_limitSize != 0 ? SettingNumberFromText(m_size) : 0);
    Owner().SetSettingNumber(Setting::LogfileType, m_fileType);
    Owner().SetSettingNumber(Setting::LogfileDeleteTime,
                             m_deleteOld != 0 ? SettingNumberFromText(m_days) : 0);
}
