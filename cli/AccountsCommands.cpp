// users, groups and accounts: edits of the accounts block with the account pages' rules.
#include "AccountsJson.h"
#include "AccountsText.h"
#include "CliText.h"
#include "Commands.h"
#include "Confirm.h"
#include "ExportFile.h"
#include "InputFiles.h"
#include "PasswordInput.h"
#include "TerminalText.h"
#include "TextForm.h"
#include "accounts/AccountEdits.h"
#include "accounts/AccountLimits.h"
#include "accounts/AccountNameOrder.h"
#include "accounts/AccountValueCheck.h"
#include "accounts/AccountWireLimits.h"
#include "accounts/AccountsBlock.h"
#include "accounts/AccountsDiff.h"
#include "accounts/FolderRules.h"
#include "accounts/GroupNameIndex.h"
#include "session/MD5.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <unordered_set>

namespace {

constexpr AdminMessageId kAccountsCommand = AdminMessageId::Accounts;

// Groups and users travel together because users refer to their group by name. FindByName returns
// pointers into these vectors, so adding or erasing a record invalidates any pointer taken before.
struct t_accounts
{
    std::vector<t_group> groups;
    std::vector<t_user> users;
};

t_accounts FetchAccounts(CCliContext& context)
{
    context.Send(kAccountsCommand);
    const t_servermessage reply = context.AwaitReply(kAccountsCommand);
    t_accounts accounts;
    if (reply.payload.size() <= 1 ||
        !ParseAccountsBlock(reply.payload.data(), reply.payload.size(), accounts.groups, accounts.users)) {
        FailOperation(CliText("协议错误: 无效的数据"));
    }
    return accounts;
}

// The checks of the account pages on OK, for every record. Names are looked up in hash sets, so
// a block of 65,535 groups and users is checked in moments.
void CheckAccounts(const t_accounts& accounts)
{
    std::unordered_set<std::string> groupNames;
    for (const t_group& group : accounts.groups) {
        if (group.groupName.empty()) {
            FailOperation(CliText("组名不能为空"));
        }
        // Groups differing only in letter case are distinct groups (a user's group name picks its
        // own first): only the same bytes twice are one name too many.
        if (!groupNames.insert(group.groupName).second) {
            FailOperation(CliText("组 %1: 名称已存在", {group.groupName}));
        }
        if (const auto problem = AccountValueProblem(group)) {
            FailOperation(CliText("组 %1: %2", {group.groupName, *problem}));
        }
        const LimitCheck limits = CheckConnectionLimits(group.maxConnections, group.maxConnectionsPerAddress);
        if (limits != LimitCheck::Ok) {
            FailOperation(CliText("组 %1: %2", {group.groupName, LimitCheckMessage(limits)}));
        }
        // Checked on a copy: the check also drops a home folder's aliases, which the dialogs do on
        // OK, but an import must give the server back exactly what was exported.
        std::vector<t_sharedfolder> checked = group.folders;
        const FolderCheck folders = CheckSharedFolders(checked, false).result;
        if (folders != FolderCheck::Ok) {
            FailOperation(CliText("组 %1: %2", {group.groupName, FolderCheckMessage(folders)}));
        }
    }
    const CGroupNameIndex named(accounts.groups);
    std::unordered_set<std::string> userNames;
    for (const t_user& user : accounts.users) {
        if (user.userName.empty()) {
            FailOperation(CliText("用户名不能为空"));
        }
        if (!userNames.insert(LowerAccountName(user.userName)).second) {
            FailOperation(CliText("用户 %1: 名称已存在", {user.userName}));
        }
        if (const auto problem = AccountValueProblem(user)) {
            FailOperation(CliText("用户 %1: %2", {user.userName, *problem}));
        }
        if (!user.groupName.empty() && !named.Find(user.groupName)) {
            FailOperation(CliText("用户 %1: 没有名为 %2 的组", {user.userName, user.groupName}));
        }
        const LimitCheck limits = CheckConnectionLimits(user.maxConnections, user.maxConnectionsPerAddress);
        if (limits != LimitCheck::Ok) {
            FailOperation(CliText("用户 %1: %2", {user.userName, LimitCheckMessage(limits)}));
        }
        std::vector<t_sharedfolder> checked = user.folders;
        const FolderCheck folders = CheckSharedFolders(checked, user.groupName.empty()).result;
        if (folders != FolderCheck::Ok) {
            FailOperation(CliText("用户 %1: %2", {user.userName, FolderCheckMessage(folders)}));
        }
    }
}

void SendAccounts(CCliContext& context, t_accounts& accounts)
{
    CheckAccounts(accounts);
    std::vector<std::uint8_t> block;
    if (!BuildAccountsBlock(accounts.groups, accounts.users, block)) {
        FailOperation(
            CliText("无法发送帐户设置: %1", {AccountsBlockProblem(accounts.groups, accounts.users)}));
    }
    context.Send(kAccountsCommand, block);
    const t_servermessage reply = context.AwaitReply(kAccountsCommand);
    if (reply.payload.size() != 1 || reply.payload[0] != 0) {
        FailOperation(CliText("无法更改帐户设置"));
    }
    std::cerr << CliText("成功发送帐户设置") << "\n";
}

// The group a name given on the command line names, as a user's group name would.
t_group* FindGroup(std::vector<t_group>& groups, std::string_view name)
{
    const std::optional<std::size_t> index = CGroupNameIndex(groups).Find(name);
    return index ? &groups[*index] : nullptr;
}

// The user of that name: the same bytes first, else in other letter case.
t_user* FindUser(std::vector<t_user>& users, std::string_view name)
{
    const auto exact =
        std::find_if(users.begin(), users.end(), [&](const t_user& user) { return user.userName == name; });
    if (exact != users.end()) {
        return &*exact;
    }
    const auto other = std::find_if(users.begin(), users.end(), [&](const t_user& user) {
        return AccountNamesEqual(user.userName, name);
    });
    return other != users.end() ? &*other : nullptr;
}

std::string PasswordDigest(const std::string& passwordFile, const std::string& name)
{
    std::string error;
    std::optional<std::string> password;
    if (!passwordFile.empty()) {
        password = ReadPasswordFile(passwordFile, error);
    } else {
        password = PromptPassword(CliText("用户 %1 的新密码: ", {name}));
        if (!password) {
            error = CliText("没有密码: 请用 --password-file 给出");
        }
    }
    if (!password) {
        FailUsage(error);
    }
    if (password->empty()) {
        return std::string();
    }
    MD5 md5;
    md5.update(*password);
    md5.finalize();
    return md5.hex_digest().value_or(std::string());
}

struct t_accountargs
{
    std::string name;
    std::string group;
    std::string passwordFile;
    std::string home;
    bool deleteUsers = false;
    // Kept apart from moveTo because an empty target is valid: --move-users-to with an empty value
    // leaves the users without a group.
    bool moveUsers = false;
    std::string moveTo;
    bool json = false;
};

// Whether the subcommand `what` ("users add") takes the option; its --help shows the same ones.
bool TakesOption(const std::string& what, const std::string& option)
{
    static const std::map<std::string, std::set<std::string>> kOptions = {
        {"users list", {"--json"}},
        {"users show", {"--json"}},
        {"users add", {"--group", "--password-file", "--home"}},
        {"users passwd", {"--password-file"}},
        {"groups list", {"--json"}},
        {"groups show", {"--json"}},
        {"groups remove", {"--delete-users", "--move-users-to"}},
    };
    const auto found = kOptions.find(what);
    return found != kOptions.end() && found->second.count(option) != 0;
}

t_accountargs ReadAccountArgs(const std::string& what, const t_args& args, bool wantsName)
{
    t_accountargs out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg.rfind("--", 0) == 0 && !TakesOption(what, arg)) {
            FailUsage(
                CliText("%1: 未知参数 %2", {what, arg})); // not silently ignored: "groups add x --home /srv"
        }
        if (arg == "--group" && hasValue) {
            out.group = args[++i];
        } else if (arg == "--password-file" && hasValue) {
            out.passwordFile = args[++i];
        } else if (arg == "--home" && hasValue) {
            out.home = args[++i];
        } else if (arg == "--delete-users") {
            out.deleteUsers = true;
        } else if (arg == "--move-users-to" && hasValue) {
            out.moveUsers = true;
            out.moveTo = args[++i];
        } else if (arg == "--json") {
            out.json = true;
        } else if (!arg.empty() && arg[0] != '-' && out.name.empty() && wantsName) {
            out.name = arg;
        } else {
            FailUsage(CliText("%1: 未知参数 %2", {what, arg}));
        }
    }
    if (wantsName && out.name.empty()) {
        FailUsage(CliText("%1: 需要帐户名", {what}));
    }
    return out;
}

void PrintListed(const t_user& user, bool json)
{
    if (json) {
        std::cout << "{\"name\":" << JsonString(user.userName) << ",\"group\":" << JsonString(user.groupName)
                  << ",\"enabled\":" << user.accessEnabled << ",\"folders\":" << user.folders.size() << "}\n";
    } else {
        std::cout << ForStdout(user.userName)
                  << (user.groupName.empty() ? "" : "\t" + ForStdout(user.groupName)) << "\n";
    }
}

void PrintListed(const t_group& group, bool json)
{
    if (json) {
        std::cout << "{\"name\":" << JsonString(group.groupName) << ",\"enabled\":" << group.accessEnabled
                  << ",\"folders\":" << group.folders.size() << "}\n";
    } else {
        std::cout << ForStdout(group.groupName) << "\n";
    }
}

// Record by record from the block, so that 65,535 accounts cost no more than the block; read
// through once first, so that a malformed block prints nothing.
int List(CCliContext& context, bool users, bool json)
{
    context.Send(kAccountsCommand);
    const t_servermessage reply = context.AwaitReply(kAccountsCommand);
    const auto walk = [&](bool print) {
        return reply.payload.size() > 1 && ForEachAccountRecord(
                                               reply.payload.data(), reply.payload.size(),
                                               [&](const t_group& group) {
                                                   if (print && !users) {
                                                       PrintListed(group, json);
                                                   }
                                                   return true;
                                               },
                                               [&](const t_user& user) {
                                                   if (print && users) {
                                                       PrintListed(user, json);
                                                   }
                                                   return true;
                                               });
    };
    if (!walk(false)) {
        FailOperation(CliText("协议错误: 无效的数据"));
    }
    walk(true);
    return kExitOk;
}

int UsersCommand(CCliContext& context, const std::string& verb, const t_args& rest)
{
    const std::string what = "users " + verb;
    if (verb == "list") {
        return List(context, true, ReadAccountArgs(what, rest, false).json);
    }
    if (verb != "show") {
        RefuseJson(what, rest);
    }
    const t_accountargs a = ReadAccountArgs(what, rest, true);
    // Ask for a new password before connecting, so that a slow typist does not meet a timeout.
    std::string digest;
    const bool wantsPassword = verb == "passwd" || (verb == "add" && !a.passwordFile.empty());
    if (wantsPassword) {
        digest = PasswordDigest(a.passwordFile, a.name);
    }
    t_accounts accounts = FetchAccounts(context);
    t_user* user = FindUser(accounts.users, a.name);
    if (verb == "show") {
        if (user == nullptr) {
            FailOperation(CliText("没有名为 %1 的用户", {a.name}));
        }
        std::cout << (a.json ? WriteUserJson(*user) : WriteUserText(*user));
        return kExitOk;
    }
    if (verb == "add") {
        if (user != nullptr) {
            FailOperation(CliText("用户 %1 已存在", {a.name}));
        }
        std::string groupName;
        if (!a.group.empty()) {
            const t_group* group = FindGroup(accounts.groups, a.group);
            if (group == nullptr) {
                FailOperation(CliText("没有名为 %1 的组", {a.group}));
            }
            groupName = group->groupName;
        }
        t_user added = NewUserAccount(a.name, groupName);
        added.password = digest;
        if (!a.home.empty()) {
            t_sharedfolder home = NewSharedFolder(true);
            home.path = a.home;
            added.folders.push_back(home);
        }
        accounts.users.push_back(std::move(added));
    } else {
        if (user == nullptr) {
            FailOperation(CliText("没有名为 %1 的用户", {a.name}));
        }
        if (verb == "remove") {
            accounts.users.erase(accounts.users.begin() + (user - accounts.users.data()));
        } else if (verb == "passwd") {
            user->password = digest;
        } else if (verb == "enable" || verb == "disable") {
            user->accessEnabled = verb == "enable" ? 1 : 0;
        } else {
            FailUsage(CliText("users: 未知的子命令 %1", {verb}));
        }
    }
    SendAccounts(context, accounts);
    return kExitOk;
}

int GroupsCommand(CCliContext& context, const std::string& verb, const t_args& rest)
{
    const std::string what = "groups " + verb;
    if (verb == "list") {
        return List(context, false, ReadAccountArgs(what, rest, false).json);
    }
    if (verb != "show") {
        RefuseJson(what, rest);
    }
    const t_accountargs a = ReadAccountArgs(what, rest, true);
    t_accounts accounts = FetchAccounts(context);
    t_group* group = FindGroup(accounts.groups, a.name);
    if (verb == "show") {
        if (group == nullptr) {
            FailOperation(CliText("没有名为 %1 的组", {a.name}));
        }
        std::cout << (a.json ? WriteGroupJson(*group) : WriteGroupText(*group));
        return kExitOk;
    }
    if (verb == "add") {
        if (group != nullptr) {
            FailOperation(CliText("组 %1 已存在", {a.name}));
        }
        accounts.groups.push_back(NewGroupAccount(a.name));
    } else {
        if (group == nullptr) {
            FailOperation(CliText("没有名为 %1 的组", {a.name}));
        }
        if (verb == "remove") {
            const auto index = static_cast<std::size_t>(group - accounts.groups.data());
            if (IsGroupInUse(accounts.users, accounts.groups, index)) {
                if (a.deleteUsers) {
                    DeleteUsersOfGroup(accounts.users, accounts.groups, index);
                } else if (a.moveUsers) {
                    const t_group* target = a.moveTo.empty() ? nullptr : FindGroup(accounts.groups, a.moveTo);
                    if (!a.moveTo.empty() && (target == nullptr || target == group)) {
                        FailOperation(CliText("没有可以接收用户的组 %1", {a.moveTo}));
                    }
                    AssignUsersOfGroup(accounts.users, accounts.groups, index,
                                       target == nullptr ? std::string() : target->groupName);
                } else {
                    FailOperation(CliText("组 %1 仍有用户: 请给出 --delete-users 或 --move-users-to GROUP",
                                          {group->groupName}));
                }
            }
            accounts.groups.erase(accounts.groups.begin() + static_cast<std::ptrdiff_t>(index));
        } else if (verb == "enable" || verb == "disable") {
            group->accessEnabled = verb == "enable" ? 1 : 0;
        } else {
            FailUsage(CliText("groups: 未知的子命令 %1", {verb}));
        }
    }
    SendAccounts(context, accounts);
    return kExitOk;
}

void ShowNames(const std::string& what, const std::vector<std::string>& names)
{
    if (names.empty()) {
        return;
    }
    std::cerr << "  " << what << " (" << names.size() << "):";
    for (const std::string& name : names) {
        std::cerr << " " << QuoteText(name);
    }
    std::cerr << "\n";
}

void ShowDiff(const t_accountsdiff& diff)
{
    std::cerr << CliText("导入将更改:") << "\n";
    ShowNames(CliText("添加组"), diff.addedGroups);
    ShowNames(CliText("删除组"), diff.removedGroups);
    ShowNames(CliText("更改组"), diff.changedGroups);
    ShowNames(CliText("添加用户"), diff.addedUsers);
    ShowNames(CliText("删除用户"), diff.removedUsers);
    ShowNames(CliText("更改用户"), diff.changedUsers);
    ShowNames(CliText("更改密码"), diff.changedPasswords);
}

int AccountsFile(CCliContext& context, const std::string& verb, t_args rest)
{
    const auto yesAt = std::find(rest.begin(), rest.end(), "--yes");
    const bool yes = verb == "import" && yesAt != rest.end();
    if (yes) {
        rest.erase(yesAt);
    }
    RefuseJson("accounts " + verb, rest);
    if (rest.size() != 1) {
        FailUsage(CliText("accounts %1: 需要一个文件名", {verb}));
    }
    if (verb == "export") {
        // Written record by record from the block as it came: the text of 65,535 users is many
        // times the block, and never held whole.
        context.Send(kAccountsCommand);
        const t_servermessage reply = context.AwaitReply(kAccountsCommand);
        const std::string origin = context.Options().host + ":" + std::to_string(context.Options().port);
        AccountsTextResult result = AccountsTextResult::BadBlock;
        if (reply.payload.size() > 1) {
            WriteExportPieces(rest[0], [&](const std::function<bool(std::string_view)>& sink) {
                result = WriteAccountsTextFromBlock(reply.payload.data(), reply.payload.size(), origin, sink);
                return result == AccountsTextResult::Written;
            });
        }
        if (result == AccountsTextResult::BadBlock) {
            FailOperation(CliText("协议错误: 无效的数据"));
        }
        return kExitOk;
    }
    if (verb != "import") {
        FailUsage(CliText("accounts: 未知的子命令 %1", {verb}));
    }
    std::string reason;
    const auto text = ReadInputFile(rest[0], kMaxImportFileBytes, reason);
    if (!text) {
        FailOperation(CliText("无法读取 %1: %2", {rest[0], reason}));
    }
    t_accounts accounts;
    std::string error;
    if (!ReadAccountsText(*text, accounts.groups, accounts.users, error)) {
        FailOperation(rest[0] + ": " + error);
    }
    CheckAccounts(accounts);
    const t_accounts before = FetchAccounts(context);
    const t_accountsdiff diff = DiffAccounts(before.groups, before.users, accounts.groups, accounts.users);
    if (diff.Empty()) {
        std::cerr << CliText("没有更改, 未发送帐户设置") << "\n";
        return kExitOk;
    }
    ShowDiff(diff);
    if (diff.NeedsConfirmation()) {
        RequireConfirmation(yes, CliText("导入会删除帐户或更改密码。继续吗?"));
    }
    SendAccounts(context, accounts);
    return kExitOk;
}

} // namespace

int RunAccounts(CCliContext& context, const std::string& command, const t_args& args)
{
    if (args.empty()) {
        FailUsage(CliText("%1: 需要子命令", {command}));
    }
    const t_args rest(args.begin() + 1, args.end());
    if (command == "users") {
        return UsersCommand(context, args[0], rest);
    }
    if (command == "groups") {
        return GroupsCommand(context, args[0], rest);
    }
    return AccountsFile(context, args[0], rest);
}
