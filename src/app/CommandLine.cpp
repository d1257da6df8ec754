/*
 * Decides before any window exists whether the program ends at once or goes on. The administration
 * port form is tested first, on the joined command line; when it does not apply, Qt's parser reads
 * the arguments, and help, version and language are handled in that order. A number as the result
 * is the exit code, and an empty result lets the window open.
 */
#include "app/CommandLine.h"

#include "local/Options.h"
#include "local/OptionsLocation.h"
#include "session/AdminPort.h"
#include "views/ProgramRelease.h"

#include <QCommandLineParser>
#include <QStringList>
#include <cstdio>

namespace {

constexpr char kProgramName[] = "quarrow-server-interface";
constexpr int kUsageError = 2;

// Qt's own options, which QApplication takes from the command line later: accepted here and
// listed in the help.
struct t_qtoption
{
    const char* name;
    const char* valueName; // nullptr for a switch
    const char* description;
};

// An option missing here makes parse() fail with exit code 2, even if QApplication would take it.
// The value name matters too: without one, "offscreen" in "-platform offscreen" would be left over
// as a word of its own.
constexpr t_qtoption kQtOptions[] = {
    {"platform", "name[:options]", "Qt: the platform plugin (xcb, wayland, offscreen ...)"},
    {"platformpluginpath", "path", "Qt: where to look for platform plugins"},
    {"platformtheme", "theme", "Qt: the platform theme"},
    {"plugin", "plugin", "Qt: load an additional plugin"},
    {"display", "hostname:screen", "Qt: the X display to use"},
    {"geometry", "geometry", "Qt: the main window's geometry (X11)"},
    {"qwindowgeometry", "geometry", "Qt: the main window's geometry"},
    {"qwindowicon", "icon", "Qt: the default window icon"},
    {"qwindowtitle", "title", "Qt: the title of the first window"},
    {"style", "style", "Qt: the widget style (Fusion, Windows ...)"},
    {"stylesheet", "file", "Qt: a style sheet for the whole program"},
    {"reverse", nullptr, "Qt: lay out right to left"},
    {"session", "session", "Qt: restore from a session"},
    {"widgetcount", nullptr, "Qt: print the number of widgets left at the end"},
    {"nograb", nullptr, "Qt: never grab the mouse or keyboard"},
    {"dograb", nullptr, "Qt: grab even under a debugger"},
    {"sync", nullptr, "Qt: run X11 synchronously (debugging)"},
};

QString helpText(QCommandLineParser& parser, const COptions& options)
{
    QString text = parser.helpText();
    const QString name = QString::fromLatin1(kProgramName);
    // Qt writes this placeholder for the program's name as long as no application object exists.
    // arg() fills both %1 places with the same name.
    text.replace(QStringLiteral("<executable_name> [options]"),
                 QStringLiteral("%1 [options]\n       %1 /adminport PORT").arg(name));
    // The three texts go into one arg() call, which replaces in a single pass, so a "%2" inside
    // the settings path is not taken for a marker.
    text += QStringLiteral("\n/adminport PORT:\n"
                           "  Store PORT (2-65534) as the administration port of the local server, when the\n"
                           "  saved server address is 127.0.0.1, and end without opening a window. Written\n"
                           "  exactly so: \"/adminport\", one blank, the number.\n"
                           "\nSettings file in use: %1\n"
                           "  (%2 names another file, %3 the key file that\n"
                           "  protects the saved password)\n")
                .arg(QString::fromStdString(options.SettingsFile().string()),
                     QString::fromLatin1(kOptionsFileVariable), QString::fromLatin1(kPasswordKeyVariable));
    return text;
}

void print(std::FILE* stream, const QString& text)
{
    // The local encoding is what a terminal expects. The length written is that of the converted
    // bytes, as one character can take several.
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

int usageError(const QString& message, QCommandLineParser& parser, const COptions& options)
{
    print(stderr, QStringLiteral("%1: %2\n\n").arg(QString::fromLatin1(kProgramName), message));
    print(stderr, helpText(parser, options));
    return kUsageError;
}

} // namespace

std::optional<int> HandleCommandLine(int argc, const char* const* argv, COptions& options,
                                     t_commandlinechoices& choices)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The administration program of Quarrow Server: connects to a server's administration\n"
                       "port, shows its log and FTP sessions, and edits its settings and accounts."));
    // Qt's options are written with one dash ("-platform offscreen").
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this text and end."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and end."));
    const QCommandLineOption language(
        QStringLiteral("language"),
        QStringLiteral("The interface's language for this run: zh (Chinese, the default) or en (English)."),
        QStringLiteral("zh|en"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(language);
    for (const t_qtoption& qt : kQtOptions) {
        parser.addOption(
            qt.valueName != nullptr
                ? QCommandLineOption(QString::fromLatin1(qt.name), QString::fromLatin1(qt.description),
                                     QString::fromLatin1(qt.valueName))
                : QCommandLineOption(QString::fromLatin1(qt.name), QString::fromLatin1(qt.description)));
    }

    // The installer's form keeps its own exact rule, ahead of every option.
    const std::string joined = JoinCommandLine(argc, argv);
    // Only a bad port counts as misuse and gives 2. A stored port and a server that is not local
    // both give 0, so a caller can tell those two apart only by the note on stderr.
    switch (HandleAdminPortCommandLine(joined, options)) {
    case AdminPortResult::Stored:
        return 0;
    case AdminPortResult::NotLocalServer:
        print(stderr, QStringLiteral("%1: /adminport: the port is not stored, because the saved server is "
                                     "not 127.0.0.1 but \"%2\".\n")
                          .arg(QString::fromLatin1(kProgramName),
                               QString::fromStdString(options.GetOptionText(COptions::LastServerAddress))));
        return 0;
    case AdminPortResult::BadPort:
        // The first 11 characters are the form's own, ten for "/adminport" and one for the blank,
        // so "/adminport 70000" reports "70000". The text must be at least that long, as substr
        // throws beyond the end.
        return usageError(QStringLiteral("/adminport: \"%1\" is not a port between 2 and 65534.")
                              .arg(QString::fromLocal8Bit(joined.substr(11).c_str())),
                          parser, options);
    case AdminPortResult::NotThisMode:
        break;
    }

    QStringList arguments;
    // The program name at index 0 goes in as well, because parse() skips the first entry.
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    // parse() only reports a failure, while process() would end the program itself; this way the
    // exit code goes back to the caller.
    if (!parser.parse(arguments)) {
        return usageError(parser.errorText(), parser, options);
    }
    // Help is tested before version, so a command line with both shows the help.
    if (parser.isSet(help)) {
        print(stdout, helpText(parser, options));
        return 0;
    }
    if (parser.isSet(version)) {
        print(stdout, QStringLiteral("%1 %2\n").arg(QString::fromLatin1(kProgramName),
                                                    QString::fromLatin1(kReleaseVersion)));
        return 0;
    }
    if (parser.isSet(language)) {
        const QString code = parser.value(language);
        // The choice goes into choices and not into the settings, which keeps it to this run. An
        // unknown code leaves it empty and ends with exit code 2.
        choices.language = LanguageFromCode(code.toStdString());
        if (!choices.language) {
            return usageError(QStringLiteral("--language: \"%1\" is neither zh nor en.").arg(code), parser,
                              options);
        }
    }
    // Other words are ignored, as they always were (a "/ADMINPORT 21" in capitals starts the
    // window), but not silently.
    if (!parser.positionalArguments().isEmpty()) {
        print(stderr, QStringLiteral("%1: ignored: %2\n")
                          .arg(QString::fromLatin1(kProgramName),
                               parser.positionalArguments().join(QLatin1Char(' '))));
    }
    return std::nullopt;
}
