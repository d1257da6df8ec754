#include "settings/ui/OptionsSpeedLimitPage.h"

#include "accounts/RuleList.h"
#include "accounts/ui/SpeedLimitRuleDlg.h"
#include "platform/qt/DataExchange.h"
#include "settings/ui/OptionsDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

enum Setting {
    kDownloadType = 27,
    kUploadType = 28,
    kDownloadLimit = 29,
    kUploadLimit = 30,
};

constexpr std::int64_t kMaxLimit = 1000000000;

} // namespace

struct COptionsSpeedLimitPage::t_labels
{
    const char* prefix; // object name prefix
    const char* title;
    const char* none;
    const char* constant;
    const char* rules;
    const char* add;
    const char* remove;
    const char* up;
    const char* down;
};

COptionsSpeedLimitPage::COptionsSpeedLimitPage(COptionsDlg& owner) : COptionsPage(owner)
{
    setObjectName(QStringLiteral("speedLimitPage"));
    const t_labels download{
        "download", "下载速度限制", "无限制(&I)", "固定速度限制为(&C):", "使用速度限制规则(&S):", "添加(&A)",
        "移除(&R)", "上移(&U)",     "下移(&O)"};
    const t_labels upload{
        "upload",   "上传速度限制", "无限制(&L)", "固定速度限制为(&N):", "使用速度限制规则(&E):", "添加(&D)",
        "移除(&M)", "上移(&P)",     "下移(&W)"};
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildGroup(m_download, download));
    layout->addWidget(buildGroup(m_upload, upload));
    layout->addStretch();
    updateControlState();
}

QWidget* COptionsSpeedLimitPage::buildGroup(t_direction& direction, const t_labels& labels)
{
    const QString prefix = QString::fromLatin1(labels.prefix);
    auto* group = new QGroupBox(QString::fromUtf8(labels.title), this);
    const char* radioLabels[] = {labels.none, labels.constant, labels.rules};
    const char* radioNames[] = {"None", "Constant", "Rules"};
    for (std::size_t i = 0; i < direction.radios.size(); ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(radioLabels[i]), group);
        radio->setObjectName(prefix + QString::fromLatin1(radioNames[i]));
        connect(radio, &QRadioButton::clicked, this, &COptionsSpeedLimitPage::onTypeClicked);
        direction.radios[i] = radio;
    }
    direction.limitEdit = new QLineEdit(group);
    direction.limitEdit->setObjectName(prefix + QStringLiteral("Limit"));
    direction.limitEdit->setMaximumWidth(
        direction.limitEdit->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 16);
    direction.list = new QListWidget(group);
    direction.list->setObjectName(prefix + QStringLiteral("List"));
    direction.list->setMinimumHeight(direction.list->fontMetrics().height() * 5);
    direction.list->setMinimumWidth(260);

    auto makeButton = [&](const char* text, const char* name) {
        auto* button = new QPushButton(QString::fromUtf8(text), group);
        button->setObjectName(prefix + QString::fromLatin1(name));
        button->setAutoDefault(false);
        return button;
    };
    direction.add = makeButton(labels.add, "Add");
    direction.remove = makeButton(labels.remove, "Remove");
    direction.up = makeButton(labels.up, "Up");
    direction.down = makeButton(labels.down, "Down");

    connect(direction.add, &QPushButton::clicked, this, [this, &direction] { addRule(direction); });
    connect(direction.remove, &QPushButton::clicked, this, [this, &direction] {
        const t_rulelistchange change = RemoveRule(direction.rules, direction.list->currentRow());
        if (change.changed) {
            refill(direction, change.selection);
        }
    });
    connect(direction.up, &QPushButton::clicked, this, [this, &direction] {
        const t_rulelistchange change = MoveRuleUp(direction.rules, direction.list->currentRow());
        if (change.changed) {
            refill(direction, change.selection);
        }
    });
    connect(direction.down, &QPushButton::clicked, this, [this, &direction] {
        const t_rulelistchange change = MoveRuleDown(direction.rules, direction.list->currentRow());
        if (change.changed) {
            refill(direction, change.selection);
        }
    });
    connect(direction.list, &QListWidget::itemDoubleClicked, this,
            [this, &direction] { editRule(direction); });

    auto* constantRow = new QHBoxLayout;
    constantRow->addWidget(direction.radios[1]);
    constantRow->addWidget(direction.limitEdit);
    constantRow->addWidget(new QLabel(QStringLiteral("kB/秒"), group));
    constantRow->addStretch();

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {direction.add, direction.remove, direction.up, direction.down}) {
        buttons->addWidget(button);
    }
    buttons->addStretch();
    auto* rulesRow = new QHBoxLayout;
    rulesRow->setContentsMargins(20, 0, 0, 0);
    rulesRow->addWidget(direction.list, 1);
    rulesRow->addLayout(buttons);

    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(direction.radios[0]);
    groupLayout->addLayout(constantRow);
    groupLayout->addWidget(direction.radios[2]);
    groupLayout->addLayout(rulesRow);
    return group;
}

void COptionsSpeedLimitPage::DoDataExchange(CDataExchange& dx)
{
    for (t_direction* direction : {&m_download, &m_upload}) {
        int type = direction->type;
        dx.Radio({direction->radios[0], direction->radios[1], direction->radios[2]}, type);
        if (dx.saving() && type < 0) {
            type = direction->type; // a type none of the buttons shows is kept as received
        }
        direction->type = type;
        dx.NumberInRange(direction->limitEdit, direction->limit, 1, kMaxLimit);
    }
    if (!dx.saving()) {
        refill(m_download, -1);
        refill(m_upload, -1);
        updateControlState();
    }
}

void COptionsSpeedLimitPage::onTypeClicked()
{
    // Reading the controls applies the limits' range, as every read of the page does.
    UpdateData(true);
    refill(m_download, m_download.list->currentRow());
    refill(m_upload, m_upload.list->currentRow());
    updateControlState();
}

void COptionsSpeedLimitPage::updateControlState()
{
    for (t_direction* direction : {&m_download, &m_upload}) {
        const bool constant = direction->radios[1]->isChecked();
        const bool rules = direction->radios[2]->isChecked();
        direction->limitEdit->setEnabled(constant);
        for (QWidget* control :
             {static_cast<QWidget*>(direction->list), static_cast<QWidget*>(direction->add),
              static_cast<QWidget*>(direction->remove), static_cast<QWidget*>(direction->up),
              static_cast<QWidget*>(direction->down)}) {
            control->setEnabled(rules);
        }
    }
}

void COptionsSpeedLimitPage::refill(t_direction& direction, int selection)
{
    direction.list->clear();
    for (const std::string& line : FormatRuleList(direction.rules)) {
        direction.list->addItem(QString::fromStdString(line));
    }
    if (IsRuleIndex(direction.rules, selection)) {
        direction.list->setCurrentRow(selection);
    } else {
        direction.list->setCurrentRow(-1);
    }
}

void COptionsSpeedLimitPage::addRule(t_direction& direction)
{
    CSpeedLimitRuleDlg dialog(this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    refill(direction, AppendRule(direction.rules, dialog.GetSpeedLimit()).selection);
}

void COptionsSpeedLimitPage::editRule(t_direction& direction)
{
    const int selected = direction.list->currentRow();
    if (!IsRuleIndex(direction.rules, selected)) {
        return;
    }
    CSpeedLimitRuleDlg dialog(direction.rules[static_cast<std::size_t>(selected)], this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    refill(direction, ReplaceRule(direction.rules, selected, dialog.GetSpeedLimit()).selection);
}

void COptionsSpeedLimitPage::LoadPage()
{
    m_download.type = static_cast<int>(Owner().GetSettingNumber(kDownloadType));
    m_upload.type = static_cast<int>(Owner().GetSettingNumber(kUploadType));
    m_download.limit = static_cast<std::uint32_t>(Owner().GetSettingNumber(kDownloadLimit));
    m_upload.limit = static_cast<std::uint32_t>(Owner().GetSettingNumber(kUploadLimit));
    m_download.rules = Owner().DownloadRules();
    m_upload.rules = Owner().UploadRules();
}

void COptionsSpeedLimitPage::StorePage()
{
    Owner().SetSettingNumber(kDownloadType, m_download.type);
    Owner().SetSettingNumber(kDownloadLimit, m_download.limit);
    Owner().SetSettingNumber(kUploadType, m_upload.type);
    Owner().SetSettingNumber(kUploadLimit, m_upload.limit);
    Owner().DownloadRules() = m_download.rules;
    Owner().UploadRules() = m_upload.rules;
}
