#pragma once
// A virtual X display of the test's own, for tests that start the real program with xcb.

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

// Starts Xvfb on a free display and returns its name (":N"), or an empty name when it did not come
// up. Without -noreset Xvfb would restart whenever the last program leaves, refusing the next one
// meanwhile.
inline QString StartVirtualDisplay(QProcess& xvfb)
{
    xvfb.start(QStringLiteral("Xvfb"),
               {"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"});
    if (!xvfb.waitForStarted(5000)) {
        return {};
    }
    QByteArray number;
    QElapsedTimer timer;
    timer.start();
    while (!number.contains('\n') && timer.elapsed() < 10000) {
        xvfb.waitForReadyRead(100);
        number += xvfb.readAllStandardOutput();
    }
    bool isNumber = false;
    number.trimmed().toInt(&isNumber);
    return isNumber ? ":" + QString::fromLatin1(number.trimmed()) : QString();
}
