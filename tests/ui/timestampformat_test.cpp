// Timestamped server lines in the user's own formats: Qt's short date and its long time (with
// seconds) with the hour made 24-hour and no time zone, whatever the locale writes by default.
#include "session/TimestampedLine.h"
#include "session/ui/LocaleTimestampFormat.h"

#include <QtTest>

class TimestampFormatTest : public QObject
{
    Q_OBJECT
private slots:
    void eachLocaleWritesItsOwnTimeInTwentyFourHours_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("morning");
        QTest::addColumn<QString>("afternoon");
        QTest::addColumn<QString>("date");
        QTest::newRow("en_US: h:mm:ss AP t") << "en_US"
                                             << "9:05:07"
                                             << "21:05:07"
                                             << "12/31/26";
        QTest::newRow("de_DE: HH:mm:ss t") << "de_DE"
                                           << "09:05:07"
                                           << "21:05:07"
                                           << "31.12.26";
        QTest::newRow("fi_FI: H.mm.ss t") << "fi_FI"
                                          << "9.05.07"
                                          << "21.05.07"
                                          << "31.12.2026";
        QTest::newRow("ko_KR: AP h시 m분 s초 t") << "ko_KR"
                                                 << "9시 5분 7초"
                                                 << "21시 5분 7초"
                                                 << "26. 12. 31.";
        QTest::newRow("zh_CN: t HH:mm:ss") << "zh_CN"
                                           << "09:05:07"
                                           << "21:05:07"
                                           << "2026/12/31";
    }

    void eachLocaleWritesItsOwnTimeInTwentyFourHours()
    {
        QFETCH(QString, locale);
        QFETCH(QString, morning);
        QFETCH(QString, afternoon);
        QFETCH(QString, date);
        const CLocaleTimestampFormat format{QLocale(locale)};
        QCOMPARE(QString::fromStdString(format.Time24({2026, 12, 31, 9, 5, 7})), morning);
        QCOMPARE(QString::fromStdString(format.Time24({2026, 12, 31, 21, 5, 7})), afternoon);
        QCOMPARE(QString::fromStdString(format.ShortDate({2026, 12, 31, 21, 5, 7})), date);
        QCOMPARE(format.ShortDate({2026, 2, 30, 0, 0, 0}), std::string()); // no such day
    }

    void theInstalledFormatReachesTheLine()
    {
        SetTimestampFormat(std::make_shared<CLocaleTimestampFormat>(QLocale(QStringLiteral("en_US"))));
        // 2024-01-31 13:45:07 as FILETIME, high half first, each half little-endian.
        const std::uint64_t when = (1706708707ULL + 11644473600ULL) * 10000000ULL;
        std::string payload(1, '\3');
        for (std::uint32_t half :
             {static_cast<std::uint32_t>(when >> 32), static_cast<std::uint32_t>(when)}) {
            for (int i = 0; i < 4; ++i) {
                payload += static_cast<char>((half >> (8 * i)) & 0xFF);
            }
        }
        payload += "(000001)- 226 done";
        QCOMPARE(QString::fromStdString(BuildTimestampedLine(payload)),
                 QStringLiteral("(000001) 1/31/24 13:45:07 - 226 done"));
        SetTimestampFormat(nullptr);
    }
};

QTEST_MAIN(TimestampFormatTest)
#include "timestampformat_test.moc"
