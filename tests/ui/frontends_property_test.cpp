// The same generated server data through every front end: the settings, users and groups
// dialogs' untouched OK, and quarrow-admin's export and import against the stand-in holding that
// data. Each front end gives back the same blocks, byte for byte, but for what the rules say must
// differ: the administration password goes out as "*" (keep), never as the empty text the server
// sent, and the shell tool sends nothing when nothing changed.
//
// Group names come from a list of names that case folding confuses (ConfusableGroupNames); a user
// names its group by the exact bytes, and no front end may move it to a look-alike.
#include "ServerData.h"
#include "StateFile.h"
#include "accounts/AccountsBlock.h"
#include "accounts/FolderRules.h"
#include "accounts/ui/GroupsDlg.h"
#include "accounts/ui/UsersDlg.h"
#include "cli/CliRun.h"
#include "local/Options.h"
#include "platform/qt/MessageBoxes.h"
#include "settings/SettingSecrets.h"
#include "settings/SettingValueCheck.h"
#include "settings/ui/OptionsDlg.h"
#include "standin/StandinProcess.h"
#include "ui/MessageBoxRecorder.h"
#include "ui/common/SAPrefsSubDlg.h"

#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <random>

namespace {

// Names that full case folding or a byte tie-break once made one group.
const std::vector<std::string>& ConfusableGroupNames()
{
    static const std::vector<std::string> names = {"Группа", "группа", "STRASSE", "straße-team", "i",
                                                   "İnfo",   "ﬁ",      "finance", "dev",         "DEV"};
    return names;
}

// Numbers the pages show as they are, and texts no page rewrites, so that an untouched OK sends
// the data back unchanged.
constexpr Setting kFreeNumbers[] = {Setting::MaxUserCount, Setting::Timeout,    Setting::NoTransferTimeout,
                                    Setting::LoginTimeout, Setting::BufferSize, Setting::NetworkBufferSize};
constexpr Setting kFreeTexts[] = {Setting::SslKeyFile, Setting::SslCertificateFile, Setting::ServiceName,
                                  Setting::ServiceDisplayName, Setting::SslKeyPassword};
constexpr Setting kOptions[] = {Setting::AllowIncomingFxp,
                                Setting::AllowOutgoingFxp,
                                Setting::NoStrictInFxp,
                                Setting::NoStrictOutFxp,
                                Setting::ShowPassInLog,
                                Setting::EnableLogging,
                                Setting::UseGssSupport,
                                Setting::GssPromptForPassword,
                                Setting::ModeZUse,
                                Setting::ModeZAllowLocal,
                                Setting::HideWelcomeMessage,
                                Setting::AllowExplicitSsl,
                                Setting::ForceExplicitSsl,
                                Setting::ForceProtP,
                                Setting::AllowSharedWrite,
                                Setting::NoExternalIpOnLocal,
                                Setting::ActiveIgnoreLocal,
                                Setting::LogfileType,
                                Setting::AutobanType,
                                Setting::DownloadSpeedLimitType,
                                Setting::UploadSpeedLimitType};

class CGenerator
{
public:
    explicit CGenerator(std::uint64_t seed) : m_random(seed) {}

    int Below(int n) { return static_cast<int>(m_random() % static_cast<unsigned>(n)); }

    std::string Text()
    {
        static const char* const pieces[] = {"a", "Z", " ", "设置", "\"", "\\", "#", "ü", "9", "/srv/"};
        std::string out;
        for (int i = Below(12); i > 0; --i) {
            out += pieces[Below(10)];
        }
        return out;
    }

    ServerData Data()
    {
        ServerData data = ServerData::Defaults();
        CServerSettings settings = data.Settings();
        for (const Setting s : kOptions) {
            std::int64_t value = Below(3);
            while (SettingValueProblem(s, value)) {
                value = Below(2);
            }
            settings.SetSettingNumber(s, value);
        }
        for (const Setting s : kFreeNumbers) {
            settings.SetSettingNumber(s, Below(2) ? Below(100000) : std::int64_t{INT32_MAX} - Below(3));
        }
        for (const Setting s : kFreeTexts) {
            settings.SetSettingText(s, Text());
        }
        const auto settingsBlock = settings.BuildSettingsBlock();
        std::optional<std::string> ignored;
        if (!settingsBlock ||
            !data.StoreSettingsBlock(std::string(settingsBlock->begin(), settingsBlock->end()), ignored)) {
            qFatal("generated settings do not store");
        }

        std::vector<t_group> groups = data.Groups();
        std::vector<t_user> users = data.Users();
        // What the account pages must change on OK, done here first: the group page has no "as
        // the group" speed mode (it stores 1, no limit, for 0), and a home folder has no aliases.
        const auto groupSpeedModes = [](t_group& group) {
            for (int& mode : group.speedLimitMode) {
                mode = mode == kSpeedAsGroup ? kSpeedUnlimited : mode;
            }
        };
        const auto homeWithoutAliases = [](t_group& record) {
            for (t_sharedfolder& folder : record.folders) {
                if (folder.isHome) {
                    folder.aliases.clear();
                }
            }
        };
        for (t_group& group : groups) {
            groupSpeedModes(group);
            homeWithoutAliases(group);
        }
        for (t_user& user : users) {
            homeWithoutAliases(user);
        }
        for (const std::string& name : ConfusableGroupNames()) {
            if (Below(4) == 0) {
                continue;
            }
            t_group group;
            group.groupName = name;
            group.description = Text();
            group.accessEnabled = Below(2);
            t_sharedfolder home = NewSharedFolder(true);
            home.path = "/srv/" + std::to_string(groups.size());
            group.folders.push_back(home);
            groupSpeedModes(group);
            groups.push_back(std::move(group));
        }
        for (int i = Below(6); i > 0; --i) {
            t_user user;
            user.userName = "user" + std::to_string(users.size());
            user.groupName =
                groups[static_cast<std::size_t>(Below(static_cast<int>(groups.size())))].groupName;
            user.accessEnabled = Below(3);
            user.description = Text();
            users.push_back(std::move(user));
        }
        std::vector<std::uint8_t> accounts;
        if (!BuildAccountsBlock(groups, users, accounts) ||
            !data.StoreAccountsBlock(std::string(accounts.begin(), accounts.end()))) {
            qFatal("generated accounts do not store");
        }
        return data;
    }

private:
    std::mt19937_64 m_random;
};

std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

// The settings block the window sends after OK without a change, or nullopt.
std::optional<std::vector<std::uint8_t>> SettingsAfterUntouchedOk(COptions& options,
                                                                  const std::string& received)
{
    COptionsDlg dialog(options, true);
    const auto bytes = Bytes(received);
    if (!dialog.ParseSettingsBlock(bytes.data(), bytes.size())) {
        return std::nullopt;
    }
    QTimer::singleShot(0, &dialog, [&dialog] {
        for (int page = 0; page < dialog.PageCount(); ++page) {
            dialog.ShowPage(dialog.PageAt(page));
        }
        dialog.findChild<QPushButton*>(QStringLiteral("ok"))->click();
        if (dialog.isVisible()) {
            dialog.OnCancel();
        }
    });
    if (!dialog.Show()) {
        return std::nullopt;
    }
    return dialog.BuildSettingsBlock();
}

// The accounts block an account dialog sends after every account's every page was shown and OK.
template <class Dialog>
std::optional<std::vector<std::uint8_t>> AccountsAfterUntouchedOk(const std::string& received)
{
    Dialog dialog(nullptr, true);
    const auto bytes = Bytes(received);
    if (!dialog.ParseAccounts(bytes.data(), bytes.size())) {
        return std::nullopt;
    }
    dialog.show();
    const QList<CSAPrefsSubDlg*> pages = dialog.template findChildren<CSAPrefsSubDlg*>();
    QListWidget* list = dialog.accountList();
    for (int line = 0; line < list->count(); ++line) {
        list->setCurrentRow(line);
        for (CSAPrefsSubDlg* page : pages) {
            dialog.ShowPage(page);
        }
    }
    dialog.template findChild<QPushButton*>("ok")->click();
    if (dialog.isVisible()) {
        dialog.reject();
    }
    return dialog.TakeBuiltBlock();
}

// The first record in which two accounts blocks differ, for a readable failure.
QByteArray AccountsDifference(const std::vector<std::uint8_t>& actual, const std::string& expected)
{
    std::vector<t_group> ag, eg;
    std::vector<t_user> au, eu;
    const auto e = Bytes(expected);
    if (!ParseAccountsBlock(actual.data(), actual.size(), ag, au) ||
        !ParseAccountsBlock(e.data(), e.size(), eg, eu)) {
        return "unparsable";
    }
    if (ag.size() != eg.size() || au.size() != eu.size()) {
        return "record counts differ";
    }
    const auto same = [](const t_group& a, const t_group& b) {
        std::vector<std::uint8_t> x(a.EncodedSize()), y(b.EncodedSize());
        a.Encode(x.data());
        b.Encode(y.data());
        return x == y;
    };
    for (std::size_t i = 0; i < ag.size(); ++i) {
        if (!same(ag[i], eg[i])) {
            return "group " + QByteArray::fromStdString(eg[i].groupName);
        }
    }
    for (std::size_t i = 0; i < au.size(); ++i) {
        if (!same(au[i], eu[i])) {
            return "user " + QByteArray::fromStdString(eu[i].userName) + " group " +
                   QByteArray::fromStdString(au[i].groupName) + " vs " +
                   QByteArray::fromStdString(eu[i].groupName) + " access " +
                   QByteArray::number(au[i].accessEnabled) + " vs " + QByteArray::number(eu[i].accessEnabled);
        }
    }
    return "bytes differ";
}

// What the server holds, with the password setting as every front end must send it.
std::vector<std::uint8_t> SettingsAsSent(const ServerData& data)
{
    CServerSettings settings = data.Settings();
    ApplyAdminPasswordEdit(settings, {});
    return *settings.BuildSettingsBlock();
}

} // namespace

class FrontEndsPropertyTest : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    std::unique_ptr<COptions> m_options;
    QStringList m_messages;

    CliResult Admin(const StandinProcess& standin, const std::string& passwordFile,
                    std::vector<std::string> args)
    {
        std::vector<std::string> all = {
            "-q",        "--port", std::to_string(standin.Port()), "--password-file", passwordFile,
            "--timeout", "5"};
        all.insert(all.end(), args.begin(), args.end());
        return RunCli(all);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_options = std::make_unique<COptions>(std::filesystem::path(m_dir.filePath("ui.xml").toStdString()),
                                               std::filesystem::path(m_dir.filePath("key").toStdString()));
    }
    void init() { RecordMessageBoxes(m_messages); }
    void cleanup() { messageboxes::SetAnswerer(nullptr); }

    void everyFrontEndSendsTheSameBlocks()
    {
        CGenerator generate(20270101);
        for (int i = 0; i < 3; ++i) {
            const QByteArray where = "case " + QByteArray::number(i);
            const ServerData data = generate.Data();
            // What the stand-in sends: the password setting empty.
            // A server may also send a value for it; either way the window must send "*".
            std::string settingsReceived = data.SettingsBlock();
            if (i % 2 == 1) {
                CServerSettings held;
                const auto bytes = Bytes(settingsReceived);
                QVERIFY(held.ParseSettingsBlock(bytes.data(), bytes.size()));
                held.SetSettingText(Setting::AdminPassword, "held-by-the-server");
                const auto block = held.BuildSettingsBlock();
                settingsReceived.assign(block->begin(), block->end());
            }
            const std::string accountsReceived = data.AccountsBlock();

            // The window.
            const auto windowSettings = SettingsAfterUntouchedOk(*m_options, settingsReceived);
            QVERIFY2(windowSettings, where + " " + m_messages.join(" / ").toUtf8());
            QVERIFY2(*windowSettings == SettingsAsSent(data), where);
            for (const auto& sent : {AccountsAfterUntouchedOk<CUsersDlg>(accountsReceived),
                                     AccountsAfterUntouchedOk<CGroupsDlg>(accountsReceived)}) {
                QVERIFY2(sent, where + " " + m_messages.join(" / ").toUtf8());
                QVERIFY2(*sent == Bytes(accountsReceived),
                         where + " " + AccountsDifference(*sent, accountsReceived));
            }

            // The shell tool: an export imported back onto the same server sends nothing; onto
            // a server changed since, it puts back exactly the exported data.
            TempFolder folder;
            WriteTextFile(folder.File("password"), "admin-secret\n");
            std::string error;
            QVERIFY2(SaveStateFile(folder.File("state"), data, error), error.c_str());
            StandinProcess standin;
            QVERIFY2(standin.Start({"--password-file", folder.File("password"), "--state-file",
                                    folder.File("state"), "--max-sessions", "0"}),
                     standin.StartError().c_str());
            const std::string login = folder.File("login");
            WriteTextFile(login, "admin-secret\n");
            for (const char* kind : {"settings", "accounts"}) {
                const std::string file = folder.File(kind);
                QCOMPARE(Admin(standin, login, {kind, "export", file}).exitCode, 0);
                const CliResult same = Admin(standin, login, {kind, "import", file});
                QVERIFY2(same.exitCode == 0 && same.err.find("没有更改") != std::string::npos,
                         same.err.c_str());
            }
            QCOMPARE(Admin(standin, login, {"settings", "set", "Timeout=7"}).exitCode, 0);
            QCOMPARE(Admin(standin, login, {"groups", "add", "added-since"}).exitCode, 0);
            for (const char* kind : {"settings", "accounts"}) {
                const CliResult back = Admin(standin, login, {kind, "import", "--yes", folder.File(kind)});
                QVERIFY2(back.exitCode == 0, back.err.c_str());
            }
            // The password stayed: the right one logs on, another does not.
            QCOMPARE(Admin(standin, login, {"status", "--sample", "0"}).exitCode, 0);
            WriteTextFile(folder.File("wrong"), "wrong-password\n");
            QCOMPARE(Admin(standin, folder.File("wrong"), {"status", "--sample", "0"}).exitCode, 3);
            standin.Stop();
            ServerData stored;
            QCOMPARE(LoadStateFile(folder.File("state"), stored, error), StateLoad::Loaded);
            // The state file keeps no TLS key pass phrase; the settings are compared without it.
            CServerSettings fromWindow;
            QVERIFY(fromWindow.ParseSettingsBlock(windowSettings->data(), windowSettings->size()));
            fromWindow.SetSettingText(Setting::SslKeyPassword, "");
            QVERIFY2(SettingsAsSent(stored) == *fromWindow.BuildSettingsBlock(), where);
            QVERIFY2(stored.AccountsBlock() == accountsReceived, where);
        }
    }
};

QTEST_MAIN(FrontEndsPropertyTest)
#include "frontends_property_test.moc"
