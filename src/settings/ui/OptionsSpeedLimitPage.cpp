#include "settings/ui/OptionsSpeedLimitPage.h"

#include "platform/qt/DataExchange.h"
#include "settings/ServerSettings.h"
#include "settings/ui/OptionsDlg.h"
#include "settings/ui/PageLayout.h"
#include "ui/common/SpeedLimitRuleList.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// In kB per second, the unit shown beside the edit. It has ten digits, the number the edit's width
// is measured for, and fits the 32-bit type that LoadPage casts to.
constexpr std::int64_t kMaxLimit = 1000000000;

} // namespace

// The texts and object names in which the two groups differ. The pointers refer to string
// literals, so nothing here is owned or freed.
struct COptionsSpeedLimitPage::t_labels
{
    const char* prefix; // object name prefix
    const char* title;
    const char* none;
    const char* constant;
    const char* rules;
    CSpeedLimitRuleList::t_controls ruleList;
};

COptionsSpeedLimitPage::COptionsSpeedLimitPage(COptionsDlg& owner) : COptionsPage(owner)
{
    setObjectName(QStringLiteral("speedLimitPage"));
    const t_labels download{"download",
                            QT_TRANSLATE_NOOP("COptionsSpeedLimitPage", "下载速度限制"),
                            QT_TRANSLATE_NOOP("COptionsSpeedLimitPage", "无限制(&I)"),
                            QT_TRANSLATE_NOOP("COptionsSpeedLimitPage", "固定速度限制为(&C):"),
                            QT_TRANSLATE_NOOP("COptionsSpeedLimitPage", "使用速度限制规则(&S):"),
                            {"downloadList",
                             {QT_TRANSLATE_NOOP("CSpeedLimitRuleList", "添加(&A)"),
                              QT_TRANSLATE_NOOP("CSpeedLimitRuleList", "移除(&R)"),
                              QT_TRANSLATE_NOOP("CSpeedLimitRuleList", "上移(&U)"),
                              QT_TRANSLATE_NOOP("CSpeedLimitRuleList", "下移(&O)")},
                             {"downloadAdd", "downloadRemove", "downloadUp", "downloadDown"}}};
    const t_labels upload{"upload",
                          QT_TRANSLATE_NOOP("COptionsSpeedLimitPage", "上传速度限制"),
                          QT_TRANSLATE_NOOP("COptionsSpeedLimitPage", "无限制(&L)"),
                          QT_TRANSLATE_NOOP("COptionsSpeedLimitPage", "固定速度限制为(&N):"),
                          QT_TRANSLATE_NOOP("COptionsSpeedLimitPage", "使用速度限制规则(&E):"),
                          {"uploadList",
                           {QT_TRANSLATE_NOOP("CSpeedLimitRuleList", "添加(&D)"),
                            QT_TRANSLATE_NOOP("CSpeedLimitRuleList", "移除(&M)"),
                            QT_TRANSLATE_NOOP("CSpeedLimitRuleList", "上移(&P)"),
                            QT_TRANSLATE_NOOP("CSpeedLimitRuleList", "下移(&W)")},
                           {"uploadAdd", "uploadRemove", "uploadUp", "uploadDown"}}};
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildGroup(m_download, download));
    layout->addWidget(buildGroup(m_upload, upload));
    layout->addStretch();
    updateControlState();
}

QWidget* COptionsSpeedLimitPage::buildGroup(t_direction& direction, const t_labels& labels)
{
    const QString prefix = QString::fromLatin1(labels.prefix);
    auto* group = new QGroupBox(tr(labels.title), this);
    const char* radioLabels[] = {labels.none, labels.constant, labels.rules};
    const char* radioNames[] = {"None", "Constant", "Rules"};
    for (std::size_t i = 0; i < direction.radios.size(); ++i) {
        auto* radio = new QRadioButton(tr(radioLabels[i]), group);
        radio->setObjectName(prefix + QString::fromLatin1(radioNames[i]));
        connect(radio, &QRadioButton::clicked, this, &COptionsSpeedLimitPage::onTypeClicked);
        direction.radios[i] = radio;
    }
    direction.limitEdit = new QLineEdit(group);
    direction.limitEdit->setObjectName(prefix + QStringLiteral("Limit"));
    direction.limitEdit->setMaximumWidth(
        direction.limitEdit->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 16);
    direction.ruleList = new CSpeedLimitRuleList(labels.ruleList, group);
    direction.ruleList->list()->setMinimumWidth(260);

    auto* constantRow = new QHBoxLayout;
    constantRow->addWidget(direction.radios[1]);
    constantRow->addWidget(direction.limitEdit);
    constantRow->addWidget(new QLabel(tr("kB/秒"), group));
    constantRow->addStretch();

    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(direction.radios[0]);
    groupLayout->addLayout(constantRow);
    groupLayout->addWidget(direction.radios[2]);
    groupLayout->addLayout(pagelayout::Indented(direction.ruleList));
    return group;
}

// On saving, the rules are taken from the list control; on loading, they are put into it. The
// control state is renewed last, when the radio buttons already show the loaded type.
void COptionsSpeedLimitPage::DoDataExchange(CDataExchange& dx)
{
    for (t_direction* direction : {&m_download, &m_upload}) {
        dx.Radio({direction->radios[0], direction->radios[1], direction->radios[2]}, direction->type);
        dx.NumberInRange(direction->limitEdit, direction->limit, 1, kMaxLimit);
        if (dx.saving()) {
            direction->rules = direction->ruleList->Rules();
        }
    }
    if (!dx.saving()) {
        m_download.ruleList->SetRules(m_download.rules);
        m_upload.ruleList->SetRules(m_upload.rules);
        updateControlState();
    }
}

void COptionsSpeedLimitPage::onTypeClicked()
{
    // Reading the controls applies the limits' range, as every read of the page does.
    UpdateData(CDataExchange::Direction::Save);
    for (t_direction* direction : {&m_download, &m_upload}) {
        direction->ruleList->Refill(direction->ruleList->list()->currentRow());
    }
    updateControlState();
}

// Only the control belonging to the chosen type can be used. Before the first load no radio button
// is checked, so both the limit and the list are disabled.
void COptionsSpeedLimitPage::updateControlState()
{
    for (t_direction* direction : {&m_download, &m_upload}) {
        direction->limitEdit->setEnabled(direction->radios[1]->isChecked());
        direction->ruleList->setEnabled(direction->radios[2]->isChecked());
    }
}

void COptionsSpeedLimitPage::LoadPage()
{
    m_download.type = Owner().GetSettingNumber(Setting::DownloadSpeedLimitType);
    m_upload.type = Owner().GetSettingNumber(Setting::UploadSpeedLimitType);
    m_download.limit = static_cast<std::uint32_t>(Owner().GetSettingNumber(Setting::DownloadSpeedLimit));
    m_upload.limit = static_cast<std::uint32_t>(Owner().GetSettingNumber(Setting::UploadSpeedLimit));
    m_download.rules = Owner().DownloadRules();
    m_upload.rules = Owner().UploadRules();
}

void COptionsSpeedLimitPage::StorePage()
{
    Owner().SetSettingNumber(Setting::DownloadSpeedLimitType, m_download.type);
    Owner().SetSettingNumber(Setting::DownloadSpeedLimit, m_download.limit);
    Owner().SetSettingNumber(Setting::UploadSpeedLimitType, m_upload.type);
    Owner().SetSettingNumber(Setting::UploadSpeedLimit, m_upload.limit);
    Owner().DownloadRules() = m_download.rules;
    Owner().UploadRules() = m_upload.rules;
}

bool COptionsSpeedLimitPage::CheckValues()
{
    for (t_direction* direction : {&m_download, &m_upload}) {
        if (direction->ruleList->Rules().size() > CServerSettings::kMaxRules) {
            return FailOn(direction->ruleList,
                          tr("速度限制规则过多，每个方向最多 %1 条。").arg(CServerSettings::kMaxRules));
        }
    }
    return true;
}
