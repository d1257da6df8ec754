// The program icon: the icon theme's when the program is installed, the drawn one otherwise.
#include "views/ui/DesktopIdentity.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QtTest>

class DesktopIdentityTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_searchPaths = QIcon::themeSearchPaths();
        m_theme = QIcon::themeName();
    }

    void cleanup()
    {
        QIcon::setThemeSearchPaths(m_searchPaths);
        QIcon::setThemeName(m_theme);
    }

    void takesTheInstalledIconFromTheTheme()
    {
        // A hicolor theme as the desktop has it, holding only our icon, in pure red.
        QTemporaryDir icons;
        QVERIFY(icons.isValid());
        QVERIFY(QDir(icons.path()).mkpath(QStringLiteral("hicolor/32x32/apps")));
        QFile index(icons.filePath(QStringLiteral("hicolor/index.theme")));
        QVERIFY(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=Hicolor\nDirectories=32x32/apps\n\n"
                    "[32x32/apps]\nSize=32\nContext=Applications\nType=Threshold\n");
        index.close();
        QImage red(32, 32, QImage::Format_ARGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(
            icons.filePath(QStringLiteral("hicolor/32x32/apps/%1.png").arg(QLatin1String(kDesktopId)))));

        QIcon::setThemeSearchPaths({icons.path()});
        QCOMPARE(ProgramIcon().pixmap(32, 32).toImage().pixelColor(16, 16), QColor(Qt::red));
        // A desktop whose own theme inherits hicolor finds it the same way.
        QIcon::setThemeName(QStringLiteral("hicolor"));
        const QIcon themed = ProgramIcon();
        QCOMPARE(themed.name(), QLatin1String(kDesktopId));
        QCOMPARE(themed.pixmap(32, 32).toImage().pixelColor(16, 16), QColor(Qt::red));
    }

    void drawsItsOwnWhenNotInstalled()
    {
        QTemporaryDir empty;
        QIcon::setThemeSearchPaths({empty.path()});
        const QIcon icon = ProgramIcon();
        QVERIFY(!icon.isNull());
        const QImage image = icon.pixmap(32, 32).toImage();
        QVERIFY(image.pixelColor(16, 16).alpha() > 0);
        QVERIFY(image.pixelColor(16, 16) != QColor(Qt::red));
    }

private:
    QStringList m_searchPaths;
    QString m_theme;
};

QTEST_MAIN(DesktopIdentityTest)
#include "desktopidentity_test.moc"
