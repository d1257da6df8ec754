// "Open the users (or groups) dialog, visit every page of every account, OK" over generated
// accounts blocks with edge values: what is sent is the received block, byte for byte, except
// for the changes the pages are meant to make (named one by one in PageChanges); a value
// outside a checked range gets its page's prompt and nothing is sent.
//
// QUARROW_PROPERTY_SEED and QUARROW_PROPERTY_ITERATIONS in the environment run other or more
// cases than the fixed default.
#include "accounts/AccountEdits.h"
#include "accounts/AccountLimits.h"
#include "accounts/AccountsBlock.h"
#include "accounts/FolderRules.h"
#include "accounts/ui/GroupsDlg.h"
#include "accounts/ui/UsersDlg.h"
#include "platform/qt/MessageBoxes.h"
#include "ui/AccountsDlgTestSupport.h"
#include "ui/MessageBoxRecorder.h"
#include "ui/common/SAPrefsSubDlg.h"

#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <climits>
#include <optional>
#include <random>

namespace {

// Stand-ins in the generated records for bytes a block built from records cannot hold: each is
// replaced in the block by bytes of the same length that are not UTF-8.
const std::string kGbkMarker = "\x01\x02\x03\x04";  // becomes B0 A1 B0 A1, GBK for 啊啊
const std::string kNoCodePage = "\x01\x02\x03\x05"; // becomes FF FE FF FE, in no code page
const std::string kGbkBytes = "\xB0\xA1\xB0\xA1";
const std::string kBadBytes = "\xFF\xFE\xFF\xFE";

// Group names that equal others in letter case, or only look alike, and stored user group names
// that must go back as they came.
const char* const kConfusableGroups[] = {"DEV", "dev", "Группа", "группа"};
const char* const kConfusableStored[] = {"STRASSE", "i", "\xEF\xAC\x81", "dev", "ГРУППА", "Dev"};

const char* const kLineBreaks[] = {"\r\n", "\r", "\n", "\n\r", "\r\r\n"};
const char* const kEntries[] = {
    "*",         "10.0.0.1", "192.168.*.*", "10.0.0.1-10.0.0.99", "10.1.0.0/16", "/.*\\.example\\.com/",
    "172.16.0.*"};

struct t_accounts
{
    std::vector<t_group> groups;
    std::vector<t_user> users;
};

// What the dialog must show as its prompt for the one bad value of a case, if it has one.
struct t_badvalue
{
    bool inGroups = false;
    std::size_t index = 0;
    QString prompt;
};

class CGenerator
{
public:
    explicit CGenerator(std::uint64_t seed) : m_random(seed) {}

    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    bool OneIn(int n) { return Between(1, n) == 1; }

    // A text of up to `length` characters of every kind the fields must keep.
    std::string Text(int length)
    {
        static const char* const kPieces[] = {"a", "Z", " ", "\t", "\xC2\xA0", "说", "|", "\\", "é", "0"};
        std::string text;
        for (int i = 0; i < length; ++i) {
            if (OneIn(12)) {
                text += kLineBreaks[Between(0, 4)];
            } else {
                text += kPieces[Between(0, 9)];
            }
        }
        return text;
    }

    // A text whose bytes may not be UTF-8 once patched: markers only in an otherwise ASCII text,
    // so a code page reading of the whole string is what it is meant to be.
    std::string MaybeRaw(std::string ascii)
    {
        if (OneIn(4)) {
            ascii.insert(ascii.size() / 2, OneIn(2) ? kGbkMarker : kNoCodePage);
        }
        return ascii;
    }

    std::string Description()
    {
        switch (Between(0, 5)) {
        case 0:
            return {};
        case 1:
            return MaybeRaw("note " + std::to_string(Between(0, 99)));
        case 2: { // longer than the field's limit and than a line field's 32767
            std::string text;
            while (text.size() < 40000) {
                text += "line ";
                text += kLineBreaks[Between(0, 4)];
            }
            return text;
        }
        default:
            return Text(Between(1, 60));
        }
    }

    std::vector<std::string> Entries()
    {
        const int count = OneIn(6) ? 300 : Between(0, 4);
        std::vector<std::string> entries;
        for (int i = 0; i < count; ++i) {
            entries.emplace_back(kEntries[Between(0, 6)]);
        }
        if (OneIn(5)) {
            entries.push_back("/host" + kGbkMarker + "/"); // read as GBK: a valid expression
        }
        return entries;
    }

    std::vector<t_sharedfolder> Folders(bool needsHome)
    {
        const int count = OneIn(8) ? 300 : Between(needsHome ? 1 : 0, 5);
        std::vector<t_sharedfolder> folders;
        for (int i = 0; i < count; ++i) {
            t_sharedfolder folder;
            folder.path = MaybeRaw("/srv/f" + std::to_string(i)) + (OneIn(3) ? Text(Between(0, 8)) : "");
            while (!folder.path.empty() && folder.path.back() == '\\') {
                folder.path.pop_back(); // the decoder drops them: a path from a server has none
            }
            for (int a = Between(0, 3); a > 0; --a) {
                folder.aliases.push_back(MaybeRaw("/alias" + std::to_string(a)) + (OneIn(4) ? "|x" : ""));
            }
            for (int* flag : {&folder.readFiles, &folder.writeFiles, &folder.deleteFiles, &folder.appendFiles,
                              &folder.createDirs, &folder.deleteDirs, &folder.listDirs,
                              &folder.includeSubdirs, &folder.autoCreate}) {
                *flag = Between(0, 1);
            }
            folders.push_back(folder);
        }
        if (!folders.empty()) {
            folders[static_cast<std::size_t>(Between(0, count - 1))].isHome = needsHome || OneIn(2) ? 1 : 0;
        }
        return folders;
    }

    std::vector<CSpeedLimit> Rules()
    {
        const int count = OneIn(8) ? 200 : Between(0, 3);
        std::vector<CSpeedLimit> rules;
        for (int i = 0; i < count; ++i) {
            CSpeedLimit rule;
            rule.speed = OneIn(4) ? 65535 : Between(0, 65535);
            rule.dateEnabled = Between(0, 1);
            rule.date = {Between(1900, 3000), Between(1, 12), Between(1, 31)};
            rule.fromEnabled = Between(0, 1);
            rule.fromTime = {Between(0, 23), Between(0, 59), Between(1, 59)};
            rule.toEnabled = Between(0, 1);
            rule.toTime = {Between(0, 23), Between(0, 59), Between(1, 59)};
            rule.weekdays = Between(0, 255);
            rules.push_back(rule);
        }
        return rules;
    }

    int Limit()
    {
        static const int kEdges[] = {0, 1, 999999999};
        return OneIn(2) ? kEdges[Between(0, 2)] : Between(0, 999999999);
    }

    void GroupPart(t_group& account, bool needsHome)
    {
        account.maxConnections = Limit();
        account.maxConnectionsPerAddress = Limit();
        account.ignoreServerUserLimit = Between(0, 3); // two bits on the wire
        account.accessEnabled = Between(0, 3);
        account.requireTls = Between(0, 255); // a whole byte
        account.deniedAddresses = Entries();
        account.allowedAddresses = Entries();
        account.folders = Folders(needsHome);
        for (int d : {kDownload, kUpload}) {
            account.speedLimitMode[d] = Between(0, 3);
            account.fixedSpeedLimit[d] = OneIn(3) ? 65535 : Between(1, 65535);
            account.speedLimitRules[d] = Rules();
            account.ignoreServerSpeedLimit[d] = Between(0, 3);
        }
        account.description = Description();
    }

    std::string Name(int i, const char* prefix)
    {
        switch (Between(0, 4)) {
        case 0:
            return MaybeRaw(prefix + std::to_string(i));
        case 1:
            return "张" + std::to_string(i) + "\xC2\xA0" + prefix;
        case 2:
            return std::string(prefix) + "\t" + std::to_string(i);
        default:
            return std::string(prefix) + std::to_string(i);
        }
    }

    t_accounts Accounts()
    {
        t_accounts accounts;
        const int groups = Between(1, 4);
        const bool confusable = OneIn(3);
        for (int i = 0; i < groups; ++i) {
            t_group group;
            group.groupName = confusable ? kConfusableGroups[static_cast<std::size_t>(i)] : Name(i, "group");
            GroupPart(group, false);
            accounts.groups.push_back(group);
        }
        const int users = Between(1, 5);
        for (int i = 0; i < users; ++i) {
            t_user user;
            user.userName = Name(i, "user");
            switch (Between(0, 3)) {
            case 0: // none
                break;
            case 1: // only the start of a group's name, in other letter case
                user.groupName = accounts.groups[0].groupName.rfind("group", 0) == 0 ? "GROUP" : "张";
                break;
            case 2: // a group that is gone, or a name that is one only in other letter case
                user.groupName = OneIn(2) ? "gone" : kConfusableStored[Between(0, 5)];
                break;
            default:
                user.groupName = accounts.groups[static_cast<std::size_t>(Between(0, groups - 1))].groupName;
            }
            GroupPart(user, true); // a home folder, which a user without a group needs
            static const char* const kPasswords[] = {"", "5f4dcc3b5aa765d61d8327deb882cf99",
                                                     "plain\xC2\xA0text"};
            user.password = kPasswords[Between(0, 2)];
            if (OneIn(6)) {
                user.password = std::string(40000, 'p'); // longer than a line field holds
            }
            accounts.users.push_back(user);
        }
        // The longest name the wire allows, now and then.
        if (OneIn(3)) {
            accounts.users.back().userName = std::string(65535, 'n');
        }
        if (OneIn(3)) {
            accounts.groups.back().groupName = std::string(65535, 'g');
        }
        return accounts;
    }

    // Puts one value outside a checked range into an account the dialog edits, now and then.
    std::optional<t_badvalue> MaybeBadValue(t_accounts& accounts, bool usersDialog)
    {
        if (!OneIn(3)) {
            return std::nullopt;
        }
        t_badvalue bad;
        bad.inGroups = !usersDialog;
        const std::size_t count = usersDialog ? accounts.users.size() : accounts.groups.size();
        bad.index = static_cast<std::size_t>(Between(0, static_cast<int>(count) - 1));
        t_group& account = usersDialog ? accounts.users[bad.index] : accounts.groups[bad.index];
        switch (Between(0, 2)) {
        case 0:
            account.maxConnections = OneIn(2) ? INT_MIN : 1000000000;
            bad.prompt = QString::fromStdString(LimitCheckMessage(LimitCheck::MaxConnections));
            break;
        case 1:
            account.maxConnectionsPerAddress = OneIn(2) ? -1 : INT_MAX;
            bad.prompt = QString::fromStdString(LimitCheckMessage(LimitCheck::PerAddress));
            break;
        default:
            account.folders.push_back(NewSharedFolder(false));
            account.folders.back().path = "/";
            bad.prompt = QString::fromStdString(FolderCheckMessage(FolderCheck::InvalidPath));
        }
        return bad;
    }

private:
    std::mt19937_64 m_random;
};

std::vector<std::uint8_t> ReceivedBlock(const t_accounts& accounts)
{
    std::vector<std::uint8_t> block = Block(accounts.groups, accounts.users);
    PatchBytes(block, kGbkMarker, kGbkBytes);
    PatchBytes(block, kNoCodePage, kBadBytes);
    return block;
}

t_accounts Decode(const std::vector<std::uint8_t>& block)
{
    t_accounts decoded;
    if (!ParseAccountsBlock(block.data(), block.size(), decoded.groups, decoded.users)) {
        qFatal("generated block not parsed");
    }
    return decoded;
}

// The decoded records as the dialog must send them: every change a page makes without the
// administrator's hand, one by one.
t_accounts PageChanges(t_accounts accounts, bool usersDialog)
{
    // A user's group name goes back as it came, whatever the group box shows for it.
    if (!usersDialog) {
        for (t_group& group : accounts.groups) {
            for (int& mode : group.speedLimitMode) {
                if (mode == kSpeedAsGroup) {
                    mode = kSpeedUnlimited; // a group page has no "as the group"
                }
            }
        }
    }
    auto dropHomeAliases = [](t_group& account) {
        for (t_sharedfolder& folder : account.folders) {
            if (folder.isHome) {
                folder.aliases.clear(); // the folder check: a home folder has no aliases
            }
        }
    };
    if (usersDialog) {
        std::for_each(accounts.users.begin(), accounts.users.end(), dropHomeAliases);
    } else {
        std::for_each(accounts.groups.begin(), accounts.groups.end(), dropHomeAliases);
    }
    return accounts;
}

std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback)
{
    bool ok = false;
    const std::uint64_t value = qEnvironmentVariable(name).toULongLong(&ok);
    return ok ? value : fallback;
}

struct t_outcome
{
    bool accepted = false;
    std::optional<std::vector<std::uint8_t>> sent;
};

// Opens the dialog on the block, shows every account's every page, then presses OK; stops at the
// first prompt (the account's values stay shown), and cancels then.
template <class Dialog> t_outcome VisitAndOk(const std::vector<std::uint8_t>& block, QStringList& messages)
{
    Dialog dialog(nullptr, false);
    if (!dialog.ParseAccounts(block.data(), block.size())) {
        qFatal("dialog did not parse the block");
    }
    dialog.show();
    const QList<CSAPrefsSubDlg*> pages = dialog.template findChildren<CSAPrefsSubDlg*>();
    QListWidget* list = dialog.accountList();
    for (int line = 0; line < list->count() && messages.isEmpty(); ++line) {
        list->setCurrentRow(line);
        for (CSAPrefsSubDlg* page : pages) {
            dialog.ShowPage(page);
        }
    }
    if (messages.isEmpty()) {
        dialog.template findChild<QPushButton*>("ok")->click();
    }
    if (dialog.isVisible()) {
        dialog.reject();
    }
    return {dialog.result() == QDialog::Accepted, dialog.TakeBuiltBlock()};
}

} // namespace

class AccountsDlgPropertyTest : public QObject
{
    Q_OBJECT
private:
    QStringList m_messages;

    template <class Dialog> void Run(bool usersDialog)
    {
        const std::uint64_t seed =
            FromEnvironment("QUARROW_PROPERTY_SEED", usersDialog ? 20261220 : 20261221);
        const std::uint64_t iterations = FromEnvironment("QUARROW_PROPERTY_ITERATIONS", 4);
        CGenerator generate(seed);
        for (std::uint64_t i = 0; i < iterations; ++i) {
            t_accounts accounts = generate.Accounts();
            const std::optional<t_badvalue> bad = generate.MaybeBadValue(accounts, usersDialog);
            const std::vector<std::uint8_t> received = ReceivedBlock(accounts);
            m_messages.clear();
            const t_outcome outcome = VisitAndOk<Dialog>(received, m_messages);
            const QByteArray where =
                "seed " + QByteArray::number(qulonglong(seed)) + " case " + QByteArray::number(qulonglong(i));
            if (bad) {
                QVERIFY2(!outcome.accepted && !outcome.sent, where);
                QVERIFY2(m_messages == QStringList{bad->prompt},
                         where + " " + m_messages.join(" / ").toUtf8());
                continue;
            }
            QVERIFY2(m_messages.isEmpty(), where + " " + m_messages.join(" / ").toUtf8());
            QVERIFY2(outcome.accepted && outcome.sent, where);
            const t_accounts expected = PageChanges(Decode(received), usersDialog);
            const t_accounts sent = Decode(*outcome.sent);
            for (std::size_t g = 0; g < expected.groups.size(); ++g) {
                QVERIFY2(sent.groups.at(g) == expected.groups[g], where + " group " + QByteArray::number(g));
            }
            for (std::size_t u = 0; u < expected.users.size(); ++u) {
                QVERIFY2(sent.users.at(u) == expected.users[u], where + " user " + QByteArray::number(u));
            }
            QVERIFY2(*outcome.sent == Block(expected.groups, expected.users), where);
        }
    }

private slots:
    void init() { RecordMessageBoxes(m_messages); }
    void cleanup() { messageboxes::SetAnswerer(nullptr); }

    void usersDialogSendsWhatItReceived() { Run<CUsersDlg>(true); }
    void groupsDialogSendsWhatItReceived() { Run<CGroupsDlg>(false); }

    // Names that match a group only in part, only under full case folding, or in other letter
    // case beside an exact match: viewing and OK keep every one.
    void storedGroupNamesComeBackAsTheyCame()
    {
        std::vector<t_group> groups;
        for (const char* name : {"straße-team", "İnfo", "finance", "DEV", "dev"}) {
            groups.emplace_back();
            groups.back().groupName = name;
            // A group page has no "as the group".
            groups.back().speedLimitMode[kDownload] = groups.back().speedLimitMode[kUpload] = kSpeedUnlimited;
        }
        std::vector<t_user> users;
        for (const char* name : {"STRASSE", "i", "ﬁ", "dev", "DEV", "Dev", "gone"}) {
            t_user user;
            user.userName = std::string("user of ") + name;
            user.groupName = name;
            user.accessEnabled = 2;
            user.folders = {NewSharedFolder(true)};
            user.folders[0].path = "/srv/ftp";
            users.push_back(user);
        }
        const std::vector<std::uint8_t> received = Block(groups, users);
        for (bool usersDialog : {true, false}) {
            m_messages.clear();
            const t_outcome outcome = usersDialog ? VisitAndOk<CUsersDlg>(received, m_messages)
                                                  : VisitAndOk<CGroupsDlg>(received, m_messages);
            QVERIFY(m_messages.isEmpty());
            QVERIFY(outcome.sent.has_value());
            std::vector<t_group> sentGroups;
            std::vector<t_user> sentUsers;
            QVERIFY(ParseAccountsBlock(outcome.sent->data(), outcome.sent->size(), sentGroups, sentUsers));
            for (std::size_t i = 0; i < users.size(); ++i) {
                QCOMPARE(sentUsers.at(i).groupName, users[i].groupName);
            }
            QVERIFY(*outcome.sent == received);
        }
    }

    // The generated cases hold each named change; without them the block comes back as it came.
    void untouchedPlainBlockComesBackByteForByte()
    {
        t_group group;
        group.groupName = "staff";
        group.speedLimitMode[kDownload] = kSpeedFixed;
        group.speedLimitMode[kUpload] = kSpeedByRules;
        group.requireTls = 200;
        group.accessEnabled = 3;
        group.description = std::string(40000, 'd') + "\r\n\r\xC2\xA0\t\n";
        t_user user;
        user.userName = std::string(65535, 'n');
        user.groupName = "staff";
        user.ignoreServerSpeedLimit[kUpload] = 3;
        user.password = std::string(40000, 'p');
        user.deniedAddresses.assign(300, "10.0.0.1");
        user.folders = {NewSharedFolder(true)};
        user.folders[0].path = "/srv\xC2\xA0"
                               "ftp";
        const std::vector<std::uint8_t> received = Block({group}, {user});
        for (bool usersDialog : {true, false}) {
            m_messages.clear();
            const t_outcome outcome = usersDialog ? VisitAndOk<CUsersDlg>(received, m_messages)
                                                  : VisitAndOk<CGroupsDlg>(received, m_messages);
            QVERIFY(m_messages.isEmpty());
            QVERIFY(outcome.sent.has_value());
            QVERIFY(*outcome.sent == received);
        }
    }
};

QTEST_MAIN(AccountsDlgPropertyTest)
#include "accountsdlg_property_test.moc"
