/*
 * Runs the reporter process from start to exit code: it attaches to the crashed process, collects
 * the report, asks whether to write it, writes the files and offers to mail them. The report is
 * collected before any Qt object exists, so a failing window system cannot lose it: the fallback
 * handler already holds the text. Where nobody could answer a question, the text goes to standard
 * error instead. The crashed process is released between writing the files and the mail question,
 * so it does not wait for the mail.
 */
#include "crash/CrashReporter.h"
#include "crash/CrashTrigger.h"
#include "crash/MailCommand.h"
#include "crash/ReporterFallback.h"
#include "crash/TextCrashReporter.h"
#include "crash/ui/CrashHandling.h"
#include "crash/ui/CrashQuestion.h"
#include "platform/qt/InterfaceLanguage.h"
#include "views/VersionText.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kProgram = "quarrow-server-interface";

bool IsSet(const char* name)
{
    // A variable that is set but empty counts as not set.
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

bool StartsWith(const char* text, const char* prefix)
{
    // Platform names are compared by prefix so that variants take the same branch, such as
    // "wayland-egl" for "wayland".
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Without a display Qt would end the process, and on a platform nobody sees no one could answer:
// the report goes to standard error then.
bool SomeoneCanAnswer()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform == nullptr || platform[0] == '\0') {
        return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
    }
    // These platforms draw where nobody looks, so only scripted answers can close a box there.
    if (StartsWith(platform, "offscreen") || StartsWith(platform, "minimal")) {
        return CrashAnswersScripted();
    }
    if (StartsWith(platform, "xcb")) {
        return IsSet("DISPLAY");
    }
    if (StartsWith(platform, "wayland")) {
        return IsSet("WAYLAND_DISPLAY");
    }
    // Any other platform was named on purpose and is taken at its word.
    return true;
}

// Test builds: "crash-at-start" crashes the reporter before its own crash handler is in place,
// "crash" once it is.
void CrashIfTestAsks(const char* moment)
{
    const char* request = CrashTestSeamsEnabled() ? std::getenv("QUARROW_CRASH_TEST_REPORTER") : nullptr;
    if (request != nullptr && std::strcmp(request, moment) == 0) {
        FireCrashTrigger(CrashTrigger::SegmentationFault);
    }
}

QString FileList(const CrashFiles& files)
{
    QString text = QString::fromStdString(files.folder) +
                   QCoreApplication::translate("CrashReporter", "\n\n  report.txt  (错误报告)");
    // A missing core is no failure of the whole: the list then gives the reason in place of the
    // file.
    if (!files.corePath.empty()) {
        text += QCoreApplication::translate("CrashReporter", "\n  core  (内存转储)");
    } else {
        text += QCoreApplication::translate("CrashReporter", "\n\n内存转储无法写入: ") +
                QString::fromStdString(files.coreError);
    }
    return text;
}

// What the dump holds, said wherever it is written or sent.
QString DumpContent()
{
    return QCoreApplication::translate(
        "CrashReporter",
        "内存转储不含管理密码和密钥口令，但可能含有服务器的数据，例如账户名、设置和状态日志。");
}

void OfferMail(const CrashFiles& files)
{
    // With a core the choices are report, all, no; without one they are report, no. Index 1 thus
    // means the dump in one case and declining in the other, which is why the code below tests for
    // the last index and for the script word, not for fixed numbers.
    std::vector<CrashChoice> choices{
        {QCoreApplication::translate("CrashReporter", "只发送错误报告(&R)"), QStringLiteral("report")}};
    if (!files.corePath.empty()) {
        choices.push_back(
            {QCoreApplication::translate("CrashReporter", "发送报告和内存转储(&D)"), QStringLiteral("all")});
    }
    choices.push_back({QCoreApplication::translate("CrashReporter", "不发送(&N)"), QStringLiteral("no")});
    const std::size_t send = AskCrashChoice(
        QCoreApplication::translate("CrashReporter", "错误报告已写入以下文件夹:"),
        FileList(files) + QCoreApplication::translate("CrashReporter", "\n\n是否通过电子邮件发送？") +
            (files.corePath.empty() ? QString() : QStringLiteral("\n\n") + DumpContent()),
        choices, QStringLiteral("crash-mail"));
    if (send + 1 == choices.size()) {
        return;
    }
    const bool withDump = choices[send].scriptWord == QStringLiteral("all");
    QStringList arguments;
    for (const std::string& argument :
         MailCommandArguments(files.reportPath, withDump ? files.corePath : std::string())) {
        arguments << QString::fromStdString(argument);
    }
    // Started detached, so the mail program lives on after the reporter exits.
    if (!QProcess::startDetached(QString::fromLatin1(kMailProgram), arguments)) {
        ShowCrashMessage(QCoreApplication::translate("CrashReporter", "无法启动电子邮件程序 (xdg-email)。"),
                         QCoreApplication::translate("CrashReporter", "文件位于:\n") +
                             QString::fromStdString(files.folder),
                         QStringLiteral("crash-mail-failed"));
    }
}

} // namespace

// Returns 0 when the report was written, declined or printed for want of a display, 1 when it
// could not be written, and 2 when the reporter could not attach.
int RunCrashReporter(int argc, char** argv)
{
    // Checked before anything else, so that the text mode never touches Qt.
    if (IsTextCrashReporterCommand(argc, argv)) {
        return RunTextCrashReporter(argc, argv, ProgramVersionText());
    }
    // Symbols come from what is installed; a network lookup could keep the crashed process waiting.
    unsetenv("DEBUGINFOD_URLS");
    CCrashReporter reporter;
    std::string error;
    if (!reporter.Start(argc, argv, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 2;
    }
    CrashIfTestAsks("crash-at-start");
    reporter.Collect(ProgramVersionText());
    // Has to follow Collect, which makes the text that the fallback points to.
    InstallReporterFallback(reporter.ReportText(), reporter.HandlerSocket());
    CrashIfTestAsks("crash");
    if (!SomeoneCanAnswer()) {
        WriteReportToStandardError(reporter.ReportText());
        return 0;
    }

    // Qt sees the program name alone, not the reporter's own arguments. QApplication keeps a
    // reference to the count, so the variable has to live as long as the application object.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Quarrow Server Interface"));
    const LanguageCatalogues catalogues(ReporterLanguage());
    // The window system's start and a window's first showing may wait on D-Bus; until this
    // timer runs, the reporter's heartbeat thread keeps signing, within its stall bound.
    QTimer alive;
    // Fires inside the message box's event loop too, so a question left open for minutes still
    // shows progress every second.
    QObject::connect(&alive, &QTimer::timeout, &app, [&reporter] { reporter.SignAlive(); });
    alive.start(1000);

    const QString what = QString::fromStdString(DescribeCrash(reporter.Info()));
    const CrashAnswer write = AskCrashQuestion(
        QMessageBox::Critical,
        QCoreApplication::translate("CrashReporter", "Quarrow Server Interface 发生了严重错误，必须关闭。"),
        what +
            QCoreApplication::translate(
                "CrashReporter",
                "\n\n是否写入错误报告？报告包含程序版本、系统、处理器和内存信息、错误类型以及所有线程的"
                "调用栈，另外还会写入一个内存转储文件。") +
            DumpContent(),
        QStringLiteral("crash-question"));
    if (write == CrashAnswer::No) {
        return 0;
    }
    const CrashFiles files = reporter.WriteFiles(kProgram);
    reporter.Release();
    // The socket is closed: the reporter's own crash handler must not write to whatever reuses it.
    InstallReporterFallback(reporter.ReportText(), reporter.HandlerSocket());
    // No event loop has run since Release, so the timer cannot have fired on the closed socket.
    alive.stop();
    // An empty report path marks the failure. The text still goes to standard error, so the report
    // is not lost with the files.
    if (files.reportPath.empty()) {
        WriteReportToStandardError(reporter.ReportText());
        ShowCrashMessage(QCoreApplication::translate("CrashReporter", "无法写入错误报告。"),
                         QString::fromStdString(files.error), QStringLiteral("crash-write-failed"));
        return 1;
    }
    OfferMail(files);
    return 0;
}
