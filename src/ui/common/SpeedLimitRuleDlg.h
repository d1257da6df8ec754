#pragma once
// Editor of one speed limit rule: an optional calendar date, optional start and end times, the
// weekdays and the limit. Construct it for a new rule or from an existing one, run exec(), and on
// OK ask for the result with GetSpeedLimit().

#include "accounts/SpeedLimit.h"

#include <QDateTime>
#include <QDialog>
#include <array>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QTimeEdit;

class CSpeedLimitRuleDlg : public QDialog
{
    Q_OBJECT
public:
    // The largest speed the field accepts; values above CSpeedLimit::kMaxSpeed are stored as that.
    static constexpr int kMaxEnteredSpeed = 1000000000;

    // A new rule: no date, no times, every weekday, 8 kB/s; the pickers show `now`.
    explicit CSpeedLimitRuleDlg(QWidget* parent = nullptr,
                                const QDateTime& now = QDateTime::currentDateTime());
    // An existing rule; pickers of parts the rule does not have show `now`.
    CSpeedLimitRuleDlg(const CSpeedLimit& rule, QWidget* parent = nullptr,
                       const QDateTime& now = QDateTime::currentDateTime());

    // The rule as the dialog's fields give it (valid after OK).
    CSpeedLimit GetSpeedLimit() const { return m_rule; }

    // OK: accepts only a speed from 1 to kMaxEnteredSpeed; otherwise prompts, focuses the field
    // and stays open.
    void accept() override;

private:
    void buildControls();
    void load(const CSpeedLimit& rule);
    void updatePickers();

    CSpeedLimit m_rule;
    // A received date the picker cannot show (30 February): kept until a date is picked.
    bool m_keepReceivedDate = false;
    QCheckBox* m_dateCheck = nullptr;
    QCheckBox* m_fromCheck = nullptr;
    QCheckBox* m_toCheck = nullptr;
    QDateEdit* m_date = nullptr;
    QTimeEdit* m_from = nullptr;
    QTimeEdit* m_to = nullptr;
    std::array<QCheckBox*, 7> m_weekdays{};
    QLineEdit* m_speed = nullptr;
};
