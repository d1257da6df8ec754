/*
 * Writes timestamps through a QLocale, using a 24-hour pattern derived once at construction, so a
 * later change of the default locale does not affect an existing object.
 */
#include "session/ui/LocaleTimestampFormat.h"

#include <QDate>
#include <QTime>

CLocaleTimestampFormat::CLocaleTimestampFormat(const QLocale& locale)
    : m_locale(locale), m_timePattern(QString::fromStdString(
                            Make24HourQtPattern(locale.timeFormat(QLocale::LongFormat).toStdString())))
{}

std::string CLocaleTimestampFormat::ShortDate(const CalendarTime& time) const
{
    const QDate date(time.year, time.month, time.day);
    // An invalid date gives empty text, which BuildTimestampedLine leaves out together with its
    // blank.
    return date.isValid() ? m_locale.toString(date, QLocale::ShortFormat).toStdString() : std::string();
}

std::string CLocaleTimestampFormat::Time24(const CalendarTime& time) const
{
    const QTime clock(time.hour, time.minute, time.second);
    return clock.isValid() ? m_locale.toString(clock, m_timePattern).toStdString() : std::string();
}
