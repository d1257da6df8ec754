// Quarrow Server Interface: start-up. "/adminport <port>" only stores the port and ends; otherwise
// the main window opens, connected or asking where to connect.
#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "app/QuitOnSignal.h"
#include "crash/CrashReporter.h"
#include "crash/ui/CrashHandling.h"
#include "local/Options.h"
#include "platform/qt/InterfaceLanguage.h"
#include "platform/qt/KeychainPasswordStore.h"
#include "platform/qt/QtLoopHost.h"
#include "session/ui/LocaleTimestampFormat.h"
#include "ssh/AskpassServer.h"
#include "views/VersionText.h"
#include "views/ui/DesktopIdentity.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QTimer>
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
    t_commandlinechoices choices;
    if (const auto exitCode = HandleCommandLine(argc, argv, *options, choices)) {
        return *exitCode;
    }
    const InterfaceLanguage language = choices.language.value_or(
        LanguageFromCode(options->GetOptionText(COptions::Language)).value_or(InterfaceLanguage::Chinese));
    // Before any thread could read the environment.
    PassLanguageToReporter(language);
    // The desktop's own dialogs would speak the desktop's language (a German file dialog inside a
    // Chinese program, its columns cut); Qt's own follow the catalogues below.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);

    QApplication app(argc, argv);
    // Qt takes the user's locale for everything; decimal points in the program's own texts
    // ("1.5 KB/秒") stay points, while thousands separators come from the user locale explicitly.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Quarrow Server Interface"));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopId));
    QApplication::setQuitOnLastWindowClosed(false);
    SetTimestampFormat(std::make_shared<CLocaleTimestampFormat>());
    const LanguageCatalogues catalogues(language);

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
