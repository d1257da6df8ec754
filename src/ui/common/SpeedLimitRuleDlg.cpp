/*
 * Edits one speed limit rule. Both constructors build the controls, give the pickers the passed
 * moment as a starting value and then load a rule, either a fresh one or the caller's. Loading
 * copies the rule into m_rule and the controls; accept reads the controls back and replaces m_rule
 * only after the speed has passed its check. Until then m_rule still holds the rule as loaded,
 * which accept needs for a date the picker could not take over.
 */
#include "ui/common/SpeedLimitRuleDlg.h"

#include "platform/qt/DataExchange.h"
#include "platform/qt/DialogButtons.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// In kB/s, the unit shown beside the speed field.
constexpr int kNewRuleSpeed = 8;

// Monday first, as the mask bits.
constexpr std::array<const char*, 7> kWeekdayLabels = {
    QT_TRANSLATE_NOOP("CSpeedLimitRuleDlg", "周一(&M)"), QT_TRANSLATE_NOOP("CSpeedLimitRuleDlg", "周二(&T)"),
    QT_TRANSLATE_NOOP("CSpeedLimitRuleDlg", "周三(&W)"), QT_TRANSLATE_NOOP("CSpeedLimitRuleDlg", "周四(&H)"),
    QT_TRANSLATE_NOOP("CSpeedLimitRuleDlg", "周五(&R)"), QT_TRANSLATE_NOOP("CSpeedLimitRuleDlg", "周六(&S)"),
    QT_TRANSLATE_NOOP("CSpeedLimitRuleDlg", "周日(&U)")};
// Untranslated object names of the weekday boxes. They must keep the order of kWeekdayLabels,
// because one index picks the label, the name and the mask bit.
constexpr std::array<const char*, 7> kWeekdayNames = {"monday", "tuesday",  "wednesday", "thursday",
                                                      "friday", "saturday", "sunday"};

} // namespace

CSpeedLimitRuleDlg::CSpeedLimitRuleDlg(QWidget* parent, const QDateTime& now) : QDialog(parent)
{
    buildControls();
    m_date->setDate(now.date());
    m_from->setTime(now.time());
    m_to->setTime(now.time());
    CSpeedLimit rule;
    rule.weekdays = CSpeedLimit::kAllWeekdays;
    rule.speed = kNewRuleSpeed;
    load(rule);
}

CSpeedLimitRuleDlg::CSpeedLimitRuleDlg(const CSpeedLimit& rule, QWidget* parent, const QDateTime& now)
    : QDialog(parent)
{
    buildControls();
    // Must come before load, which sets a picker only when its part of the rule is switched on;
    // the others keep this moment.
    m_date->setDate(now.date());
    m_from->setTime(now.time());
    m_to->setTime(now.time());
    load(rule);
}

void CSpeedLimitRuleDlg::buildControls()
{
    setObjectName(QStringLiteral("speedLimitRuleDialog"));
    setWindowTitle(tr("速度限制规则"));

    auto* group = new QGroupBox(tr("规则"), this);
    auto* grid = new QGridLayout(group);

    m_dateCheck = new QCheckBox(tr("日期(&D):"), group);
    m_dateCheck->setObjectName(QStringLiteral("dateCheck"));
    m_date = new QDateEdit(group);
    m_date->setObjectName(QStringLiteral("date"));
    m_date->setCalendarPopup(true);
    // The wire form carries only years 1900-3000; keep the picker inside them.
    m_date->setDateRange(QDate(1900, 1, 1), QDate(3000, 12, 31));
    // Any change of date drops the received one. The signal also fires for setDate in load, so
    // load has to set the flag after that call.
    connect(m_date, &QDateEdit::dateChanged, this, [this] { m_keepReceivedDate = false; });

    m_fromCheck = new QCheckBox(tr("从(&F):"), group);
    m_fromCheck->setObjectName(QStringLiteral("fromCheck"));
    m_from = new QTimeEdit(group);
    m_from->setObjectName(QStringLiteral("fromTime"));
    m_from->setDisplayFormat(QStringLiteral("HH:mm:ss"));

    m_toCheck = new QCheckBox(tr("到(&O):"), group);
    m_toCheck->setObjectName(QStringLiteral("toCheck"));
    m_to = new QTimeEdit(group);
    m_to->setObjectName(QStringLiteral("toTime"));
    m_to->setDisplayFormat(QStringLiteral("HH:mm:ss"));

    grid->addWidget(m_dateCheck, 0, 0);
    grid->addWidget(m_date, 0, 1);
    grid->addWidget(m_fromCheck, 1, 0);
    grid->addWidget(m_from, 1, 1);
    grid->addWidget(m_toCheck, 2, 0);
    grid->addWidget(m_to, 2, 1);

    auto* days = new QGridLayout;
    for (std::size_t i = 0; i < m_weekdays.size(); ++i) {
        auto* box = new QCheckBox(tr(kWeekdayLabels[i]), group);
        box->setObjectName(QString::fromLatin1(kWeekdayNames[i]));
        // Four boxes to a row: index 5, Saturday, lands in row 1, column 1.
        days->addWidget(box, static_cast<int>(i / 4), static_cast<int>(i % 4));
        m_weekdays[i] = box;
    }
    grid->addLayout(days, 3, 0, 1, 2);

    auto* speedRow = new QHBoxLayout;
    auto* speedLabel = new QLabel(tr("速度(&P):"), group);
    m_speed = new QLineEdit(group);
    m_speed->setObjectName(QStringLiteral("speed"));
    speedLabel->setBuddy(m_speed);
    speedRow->addWidget(speedLabel);
    speedRow->addWidget(m_speed, 1);
    speedRow->addWidget(new QLabel(tr("kB/秒"), group));
    grid->addLayout(speedRow, 4, 0, 1, 2);

    const t_okcancel buttons = MakeOkCancelButtons(this);

    for (QCheckBox* box : {m_dateCheck, m_fromCheck, m_toCheck}) {
        connect(box, &QCheckBox::toggled, this, &CSpeedLimitRuleDlg::updatePickers);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons.box);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CSpeedLimitRuleDlg::load(const CSpeedLimit& rule)
{
    m_rule = rule;
    m_dateCheck->setChecked(rule.dateEnabled != 0);
    m_fromCheck->setChecked(rule.fromEnabled != 0);
    m_toCheck->setChecked(rule.toEnabled != 0);
    if (rule.dateEnabled != 0) {
        const QDate date(rule.date.y, rule.date.m, rule.date.d);
        m_date->setDate(date);
        // An impossible date such as 30 February gives an invalid QDate, which the picker ignores,
        // so it goes on showing the starting date. The flag makes accept return the received date
        // unless the user picks another.
        m_keepReceivedDate = !date.isValid();
    }
    if (rule.fromEnabled != 0) {
        m_from->setTime(QTime(rule.fromTime.h, rule.fromTime.m, rule.fromTime.s));
    }
    if (rule.toEnabled != 0) {
        m_to->setTime(QTime(rule.toTime.h, rule.toTime.m, rule.toTime.s));
    }
    for (std::size_t i = 0; i < m_weekdays.size(); ++i) {
        // Bit 0 is Monday: a mask of 5 (binary 101) ticks Monday and Wednesday.
        m_weekdays[i]->setChecked((rule.weekdays & (1 << i)) != 0);
    }
    m_speed->setText(QString::number(rule.speed));
    // Needed although toggled is connected: a box that was already unticked emits nothing, and its
    // picker would stay enabled.
    updatePickers();
}

void CSpeedLimitRuleDlg::updatePickers()
{
    m_date->setEnabled(m_dateCheck->isChecked());
    m_from->setEnabled(m_fromCheck->isChecked());
    m_to->setEnabled(m_toCheck->isChecked());
}

void CSpeedLimitRuleDlg::accept()
{
    CDataExchange dx(CDataExchange::Direction::Save);
    std::int64_t speed = 0;
    dx.Number(m_speed, speed);
    // The range is checked only once the text has been read as a number, so a field that failed
    // there is not failed a second time. A speed of 0 is refused.
    if (!dx.failed() && (speed < 1 || speed > kMaxEnteredSpeed)) {
        dx.Fail(m_speed, CDataExchange::RangePrompt(1, kMaxEnteredSpeed));
    }
    if (dx.failed()) {
        return;
    }

    CSpeedLimit rule;
    rule.dateEnabled = m_dateCheck->isChecked() ? 1 : 0;
    rule.fromEnabled = m_fromCheck->isChecked() ? 1 : 0;
    rule.toEnabled = m_toCheck->isChecked() ? 1 : 0;
    const QDate date = m_date->date();
    rule.date = {date.year(), date.month(), date.day()};
    // The date is still the impossible one that was loaded, and the picker shows something else;
    // writing the picker's date would change the rule without the user having touched it.
    if (m_keepReceivedDate && rule.dateEnabled != 0) {
        rule.date = m_rule.date;
    }
    const QTime from = m_from->time();
    rule.fromTime = {from.hour(), from.minute(), from.second()};
    const QTime to = m_to->time();
    rule.toTime = {to.hour(), to.minute(), to.second()};
    rule.weekdays = 0;
    for (std::size_t i = 0; i < m_weekdays.size(); ++i) {
        if (m_weekdays[i]->isChecked()) {
            rule.weekdays |= 1 << i;
        }
    }
    // The cap is applied in 64 bits, before the value is narrowed to int.
    rule.speed = static_cast<int>(std::min<std::int64_t>(speed, CSpeedLimit::kMaxSpeed));
    // Comes after the received date has been read from m_rule, and is not reached when the speed
    // is refused.
    m_rule = rule;
    QDialog::accept();
}
