// Quarrow Server Interface: start-up. "/adminport <port>" only stores the port and ends; otherwise
// the main window opens, connected or asking where to connect.
#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "app/QuitOnSignal.h"
#include "crash/CrashReporter.h"
#include "crash/ui/CrashHandling.h"
#include "local/Options.h"
#include "platform/qt/KeychainPasswordStore.h"
#include "platform/qt/QtLoopHost.h"
#include "session/ui/LocaleTimestampFormat.h"
#include "ssh/AskpassServer.h"
#include "views/VersionText.h"
#include "views/ui/DesktopIdentity.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QTranslator>
#include <clocale>
#include <memory>

int main(int argc, char** argv)
{
    // Started by ssh as its pass phrase helper: ask the running program, print, end.
    if (IsAskpassHelperCall()) {
        return RunAskpassHelper(argc, argv);
    }
    if (IsCrashReporterCommand(argc, argv)) {
        return RunCrashReporter(argc, argv);
    }
    InstallCrashHandling();
    auto options = std::make_unique<COptions>();
    if (const auto exitCode = HandleCommandLine(argc, argv, *options)) {
        return *exitCode;
    }

    QApplication app(argc, argv);
    // Qt takes the user's locale for everything; decimal points in the program's own texts
    // ("1.5 KB/秒") stay points, while thousands separators come from the user locale explicitly.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Quarrow Server Interface"));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopId));
    QApplication::setQuitOnLastWindowClosed(false);
    SetTimestampFormat(std::make_shared<CLocaleTimestampFormat>());
    // Qt's own buttons and dialogs speak the program's language.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtTranslator);
    }

    options->SetPasswordStore(MakeDesktopPasswordStore());
    QtLoopHost loopHost;
    const bool startMinimized = options->GetOptionNumber(COptions::StartMinimized) != 0;
    MainWindow window(std::move(options));
    if (!startMinimized) {
        window.show();
    } else if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        // Without a notification area a hidden window could never be brought back.
        window.showMinimized();
    }
    QuitOnSignal quitOnSignal([&window] { window.close(); });
    QTimer::singleShot(0, &window, &MainWindow::Start);
    return QApplication::exec();
}
