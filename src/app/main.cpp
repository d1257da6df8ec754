// Quarrow Server Interface: start-up. "/adminport <port>" only stores the port and ends; otherwise
// the main window opens, connected or asking where to connect.
#include "app/QuitOnSignal.h"
#include "local/Options.h"
#include "local/OptionsLocation.h"
#include "platform/qt/QtLoopHost.h"
#include "session/AdminPort.h"
#include "views/VersionText.h"
#include "views/ui/MainWindow.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QTranslator>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

void printHelp(const COptions& options)
{
    std::printf("Usage: quarrow-server-interface [--help] [--version]\n"
                "       quarrow-server-interface /adminport PORT\n"
                "\n"
                "The administration program of Quarrow Server: connects to a server's administration\n"
                "port, shows its log and FTP sessions, and edits its settings and accounts.\n"
                "\n"
                "  /adminport PORT  store PORT (2-65534) as the port of the local server (when the saved\n"
                "                   server address is 127.0.0.1) and end without opening a window\n"
                "  --help           show this text and end\n"
                "  --version        show the version and end\n"
                "\n"
                "Settings file in use: %s\n"
                "  (set %s to use another file; %s names the key file that protects the saved password)\n",
                options.SettingsFile().c_str(), kOptionsFileVariable, kPasswordKeyVariable);
}

} // namespace

int main(int argc, char** argv)
{
    auto options = std::make_unique<COptions>();
    const std::string commandLine = JoinCommandLine(argc, argv);
    if (HandleAdminPortCommandLine(commandLine, *options)) {
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        printHelp(*options);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s\n", ProgramVersionText().c_str());
        return 0;
    }

    QApplication app(argc, argv);
    // Qt takes the user's locale for everything; decimal points in the program's own texts
    // ("1.5 KB/秒") stay points, while thousands separators come from the user locale explicitly.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Quarrow Server Interface"));
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt's own buttons and dialogs speak the program's language.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtTranslator);
    }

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
