/*
 * Edits the download and upload speed limits of one user or group record through two halves of
 * like controls. LoadAccount copies the record into m_halves and has DoDataExchange put the values
 * into the controls; CheckPage reads the controls back, and SaveCheckedAccount then writes
 * m_halves to the record. The rule lists stay outside that exchange and keep their own working
 * copies. A button's position in radios differs between the user and the group page, so modes are
 * translated through radioFor and SpeedLimitModeForRadio.
 */
#include "accounts/ui/AccountSpeedLimitPage.h"

#include "accounts/AccountWireLimits.h"
#include "accounts/Group.h"
#include "accounts/User.h"
#include "platform/qt/DataExchange.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Labels per direction (download, upload); the accelerators differ so both halves can have them.
struct t_halflabels
{
    const char* objectPrefix;
    const char* title;
    const char* asGroup;
    const char* unlimited;
    const char* fixed;
    const char* rules;
    const char* ignore;
    CSpeedLimitRuleList::t_controls ruleList;
};

// Indexed by direction, so the entries must stay in the order of kDownload and kUpload. The macro
// only marks a text for translation; the page's own texts are looked up in buildHalf, whose
// context string must equal the one given here or they stay untranslated.
constexpr std::array<t_halflabels, 2> kLabels = {{
    {"download",
     QT_TRANSLATE_NOOP("CAccountSpeedLimitPage", "下载速度限制"),
     QT_TRANSLATE_NOOP("CAccountSpeedLimitPage", "默认(&T)"),
     QT_TRANSLATE_NOOP("CAccountSpeedLimitPage", "无限制(&I)"),
     QT_TRANSLATE_NOOP("CAccountSpeedLimitPage", "固定速度限制为(&C):"),
     QT_TRANSLATE_NOOP("CAccountSpeedLimitPage", "使用速度限制规则(&S):"),
     QT_TRANSLATE_NOOP("CAccountSpeedLimitPage", "忽略服务器下载速度限制(&B)"),
     {"downloadRuleList",
      {QT_TRANSLATE_NOOP("CSpeedLimitRuleList", "添加(&A)"),
       QT_TRANSLATE_NOOP("CSpeedLimitRuleList", "移除(&R)"),
       QT_TRANSLATE_NOOP("CSpeedLimitRuleList", "上移(&U)"),
       QT_TRANSLATE_NOOP("CSpeedLimitRuleList", "下移(&O)")},
      {"downloadAddRule", "downloadRemoveRule", "downloadRuleUp", "downloadRuleDown"}}},
    {"upload",
     QT_TRANSLATE_NOOP("CAccountSpeedLimitPage", "上传速度限制"),
     QT_TRANSLATE_NOOP("CAccountSpeedLimitPage", "默认(&F)"),
     QT_TRANSLATE_NOOP("CAccountSpeedLimitPage", "无限制(&L)"),
     QT_TRANSLATE_NOOP("CAccountSpeedLimitPage", "固定速度限制为(&N):"),
     QT_TRANSLATE_NOOP("CAccountSpeedLimitPage", "使用速度限制规则(&E):"),
     QT_TRANSLATE_NOOP("CAccountSpeedLimitPage", "忽略服务器上传速度限制(&Y)"),
     {"uploadRuleList",
      {QT_TRANSLATE_NOOP("CSpeedLimitRuleList", "添加(&D)"),
       QT_TRANSLATE_NOOP("CSpeedLimitRuleList", "移除(&M)"),
       QT_TRANSLATE_NOOP("CSpeedLimitRuleList", "上移(&P)"),
       QT_TRANSLATE_NOOP("CSpeedLimitRuleList", "下移(&W)")},
      {"uploadAddRule", "uploadRemoveRule", "uploadRuleUp", "uploadRuleDown"}}},
}};

// Indexed by mode, not by button position, so the group page starts at the second entry. Appended
// to a direction's prefix they give object names such as "downloadFixed".
constexpr std::array<const char*, 4> kModeNames = {"AsGroup", "Unlimited", "Fixed", "Rules"};

QString name(int direction, const char* suffix)
{
    return QString::fromLatin1(kLabels[direction].objectPrefix) + QString::fromLatin1(suffix);
}

} // namespace

template <class Record>
CAccountSpeedLimitPage<Record>::CAccountSpeedLimitPage(CAccountPageHost<Record>& dialog, QWidget* parent)
    : CAccountPage<Record>(parent), m_dialog(dialog)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int direction : {kDownload, kUpload}) {
        buildHalf(direction);
        layout->addWidget(m_halves[direction].box);
        connectHalf(direction);
    }
    // Both halves must be built by now, because the exchange touches the controls of both. In a
    // constructor this call reaches this class's LoadAccount, not an override in a derived page.
    LoadAccount(nullptr);
}

template <class Record> void CAccountSpeedLimitPage<Record>::buildHalf(int direction)
{
    const t_halflabels& labels = kLabels[direction];
    t_half& half = m_halves[direction];
    half.box = new QGroupBox(QCoreApplication::translate("CAccountSpeedLimitPage", labels.title), this);
    half.box->setObjectName(name(direction, "Box"));
    auto* grid = new QGridLayout(half.box);

    const std::array<const char*, 4> radioLabels = {labels.asGroup, labels.unlimited, labels.fixed,
                                                    labels.rules};
    // The group page leaves out the first mode, which shifts its buttons down by one: the fixed
    // limit's button is at position 2 in radios for a user and at 1 for a group.
    const int firstMode = kPage == t_speedlimitpage::User ? kSpeedAsGroup : kSpeedUnlimited;
    int row = 0;
    for (int mode = firstMode; mode <= kSpeedByRules; ++mode) {
        // Sharing half.box as parent makes the buttons of one direction exclude each other without
        // affecting the other direction.
        auto* radio = new QRadioButton(
            QCoreApplication::translate("CAccountSpeedLimitPage", radioLabels[mode]), half.box);
        radio->setObjectName(name(direction, kModeNames[mode]));
        half.radios.push_back(radio);
        if (mode != kSpeedFixed) {
            grid->addWidget(radio, row++, 0, 1, 3);
            continue;
        }
        half.fixedLimit = new QLineEdit(half.box);
        half.fixedLimit->setObjectName(name(direction, "FixedLimit"));
        // This only restricts typing, and the field can still be left empty; the lower bound
        // kMinEnteredSpeedLimit is applied in DoDataExchange.
        half.fixedLimit->setValidator(new QIntValidator(0, kMaxEnteredSpeedLimit, half.fixedLimit));
        half.fixedLimit->setMaximumWidth(this->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) +
                                         16);
        grid->addWidget(radio, row, 0);
        grid->addWidget(half.fixedLimit, row, 1);
        // The row advances only here, so the button, its field and the unit share one grid line.
        grid->addWidget(new QLabel(QCoreApplication::translate("CAccountSpeedLimitPage", "kB/秒"), half.box),
                        row++, 2, Qt::AlignLeft);
    }

    half.ruleList = new CSpeedLimitRuleList(labels.ruleList, half.box);
    // On the user page the modes fill rows 0 to 3, the list takes row 4 and the check box row 5;
    // on the group page these are 0 to 2, 3 and 4.
    grid->addWidget(half.ruleList, row++, 0, 1, 4);

    half.ignoreServerLimit =
        new QCheckBox(QCoreApplication::translate("CAccountSpeedLimitPage", labels.ignore), half.box);
    half.ignoreServerLimit->setObjectName(name(direction, "IgnoreServerLimit"));
    grid->addWidget(half.ignoreServerLimit, row, 0, 1, 4);
    grid->setColumnStretch(3, 1);
}

template <class Record> void CAccountSpeedLimitPage<Record>::connectHalf(int direction)
{
    t_half& half = m_halves[direction];
    for (QRadioButton* radio : half.radios) {
        // Qt emits clicked for a user's click but not for setChecked, so loading a record does not
        // run this handler and the enabling has to be refreshed separately.
        QObject::connect(radio, &QRadioButton::clicked, this, [this] {
            readRadios();
            UpdateEnabling();
        });
    }
}

template <class Record> int CAccountSpeedLimitPage<Record>::radioFor(int mode) const
{
    return SpeedLimitRadioForMode(kPage, mode);
}

template <class Record> void CAccountSpeedLimitPage<Record>::readRadios()
{
    for (t_half& half : m_halves) {
        // Stays -1 when no button is checked, as after loading no account.
        half.radio = -1;
        for (std::size_t i = 0; i < half.radios.size(); ++i) {
            if (half.radios[i]->isChecked()) {
                half.radio = static_cast<int>(i);
            }
        }
    }
}

template <class Record> void CAccountSpeedLimitPage<Record>::DoDataExchange(CDataExchange& dx)
{
    for (int direction : {kDownload, kUpload}) {
        t_half& half = m_halves[direction];
        QRadioButton* const* radios = half.radios.data();
        // The fourth button exists only on the user page, so the group page must not touch
        // radios[3]. What half.radio receives is a position in this list, not a mode.
        if (kPage == t_speedlimitpage::User) {
            dx.Radio({radios[0], radios[1], radios[2], radios[3]}, half.radio);
        } else {
            dx.Radio({radios[0], radios[1], radios[2]}, half.radio);
        }
        dx.NumberInRange(half.fixedLimit, half.fixed, kMinEnteredSpeedLimit, kMaxEnteredSpeedLimit);
        // Without "as the group" the box shows what the server applies then (not ignored).
        QCheckBox* box = half.ignoreServerLimit;
        dx.Check(
            box, half.ignore,
            [box](int stored) {
                // State 2 is the third state, which only a three-state box can show. For a user
                // without a group, a stored value that maps to 2 is therefore shown as 0.
                const int state = IgnoreSpeedLimitBoxState(kPage, stored);
                return state == 2 && !box->isTristate() ? 0 : state;
            },
            [](int state) { return IgnoreSpeedLimitStoredValue(kPage, state); });
    }
}

template <class Record> QString CAccountSpeedLimitPage<Record>::CheckPage()
{
    // Both fields are read whatever the mode, as the stored record keeps both limits.
    if (!this->ReadControls()) {
        return this->FocusHeldFailure();
    }
    // Both lists are checked even when their direction does not use rules, since
    // SaveCheckedAccount stores them whatever the mode. The first list that is too long gets the
    // focus; an empty result means the page passed.
    for (const t_half& half : m_halves) {
        if (!FitsWireCount(half.ruleList->Rules().size())) {
            half.ruleList->list()->setFocus();
            return QString::fromStdString(TooManyEntriesMessage());
        }
    }
    return {};
}

template <class Record> void CAccountSpeedLimitPage<Record>::SaveAccount(Record& account)
{
    this->UpdateData(CDataExchange::Direction::Save);
    SaveCheckedAccount(account);
}

// Writes the values as they were last read and does not look at the radio buttons, fields or boxes
// again, so a read by CheckPage or SaveAccount must come first. The rules are taken straight from
// the list widgets.
template <class Record> void CAccountSpeedLimitPage<Record>::SaveCheckedAccount(Record& account)
{
    for (int direction : {kDownload, kUpload}) {
        const t_half& half = m_halves[direction];
        account.speedLimitMode[direction] = SpeedLimitModeForRadio(kPage, half.radio);
        account.fixedSpeedLimit[direction] = StoredFixedSpeedLimit(half.fixed);
        account.speedLimitRules[direction] = half.ruleList->Rules();
        account.ignoreServerSpeedLimit[direction] = half.ignore;
    }
}

template <class Record> void CAccountSpeedLimitPage<Record>::LoadAccount(const Record* account)
{
    bool threeState = false;
    for (int direction : {kDownload, kUpload}) {
        t_half& half = m_halves[direction];
        if (account == nullptr) {
            // With no account, -1 leaves every button unchecked, and the field gets the same 10
            // that t_half starts with.
            half.radio = -1;
            half.fixed = 10;
            half.ruleList->SetRules({});
            half.ignore = 0;
        } else {
            half.radio = radioFor(account->speedLimitMode[direction]);
            half.fixed = account->fixedSpeedLimit[direction];
            half.ruleList->SetRules(account->speedLimitRules[direction]);
            half.ignore = account->ignoreServerSpeedLimit[direction];
            // Compiled for the user page only, so a group record needs no groupName. A user with a
            // group gets the third state in both boxes; a user without one gets plain two-state
            // boxes.
            if constexpr (kPage == t_speedlimitpage::User) {
                threeState = !account->groupName.empty();
            }
        }
        // Must come before the Load exchange below, which asks isTristate whether the box may show
        // the third state.
        half.ignoreServerLimit->setTristate(threeState);
    }
    this->UpdateData(CDataExchange::Direction::Load);
}

template <class Record> void CAccountSpeedLimitPage<Record>::SetIgnoreBoxesThreeState(bool threeState)
{
    for (t_half& half : m_halves) {
        // Switching the third state off does not change a box that is already partially checked,
        // so such a box is cleared first.
        if (!threeState && half.ignoreServerLimit->checkState() == Qt::PartiallyChecked) {
            half.ignoreServerLimit->setCheckState(Qt::Unchecked);
        }
        half.ignoreServerLimit->setTristate(threeState);
    }
}

template <class Record> void CAccountSpeedLimitPage<Record>::UpdateEnabling()
{
    const bool hasAccount = m_dialog.CurrentAccount() != nullptr;
    for (int direction : {kDownload, kUpload}) {
        t_half& half = m_halves[direction];
        half.ruleList->Refill();
        for (QRadioButton* radio : half.radios) {
            radio->setEnabled(hasAccount);
        }
        half.ignoreServerLimit->setEnabled(hasAccount);
        // Asks the button itself rather than half.radio, so the result follows what is on screen
        // after a load as well as after a click. The field and the rule list are each usable only
        // with an account and their own mode chosen.
        half.fixedLimit->setEnabled(hasAccount && half.radios[radioFor(kSpeedFixed)]->isChecked());
        half.ruleList->setEnabled(hasAccount && half.radios[radioFor(kSpeedByRules)]->isChecked());
    }
}

// The member definitions live in this file, so these lines provide the code for both record types;
// a page for another type would need its own line.
template class CAccountSpeedLimitPage<t_user>;
template class CAccountSpeedLimitPage<t_group>;
