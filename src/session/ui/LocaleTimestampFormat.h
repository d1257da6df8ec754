#pragma once
// Timestamped log lines in the formats of Qt's locale: its short date, and its long time (the one
// with seconds) with the hour made 24-hour and without the time zone.

#include "session/TimestampedLine.h"

#include <QLocale>
#include <QString>

class CLocaleTimestampFormat final : public CTimestampFormat
{
public:
    explicit CLocaleTimestampFormat(const QLocale& locale = QLocale());

    std::string ShortDate(const CalendarTime& time) const override;
    std::string Time24(const CalendarTime& time) const override;

    const QString& TimePattern() const { return m_timePattern; }

private:
    QLocale m_locale;
    QString m_timePattern;
};
