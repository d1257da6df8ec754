// __complete: the words the shell's completion offers after a command (cli/quarrow-admin.bash-
// completion calls it). Setting names come from the settings table; user and group names and
// session IDs from the server, only when a password is at hand without asking and not through
// ssh: a TAB never prompts, and without a password, server or answer it quietly offers nothing.
#include "Commands.h"
#include "accounts/AccountsBlock.h"
#include "settings/SettingsTable.h"
#include "views/UsersListCtrl.h"

#include <iostream>

namespace {

void PrintSettingNames()
{
    for (const Setting n : kAllSettings) {
        std::cout << SettingDef(n).name << "\n";
    }
}

void PrintAccountNames(CCliContext& context, bool users)
{
    context.Send(AdminMessageId::Accounts);
    const t_servermessage reply = context.AwaitReply(AdminMessageId::Accounts);
    ForEachAccountRecord(
        reply.payload.data(), reply.payload.size(),
        [&](const t_group& group) {
            if (!users) {
                std::cout << group.groupName << "\n";
            }
            return true;
        },
        [&](const t_user& user) {
            if (!users) {
                return false; // the groups are all read
            }
            std::cout << user.userName << "\n";
            return true;
        });
}

void PrintSessionIds(CCliContext& context)
{
    context.Send(AdminMessageId::UserControl, {static_cast<std::uint8_t>(UserControlOp::FullList)});
    const t_servermessage list = context.AwaitReply(AdminMessageId::UserControl);
    CUsersListCtrl sessions;
    sessions.ParseUserControl(list.payload.data(), list.payload.size());
    sessions.ForEachRow(
        [](std::size_t, const t_connection* connection) { std::cout << connection->id << "\n"; });
}

} // namespace

int RunComplete(CCliContext& context, const t_args& args)
{
    const std::string kind = args.empty() ? std::string() : args[0];
    // ssh may ask for a passphrase or a host key on the terminal: no names through it.
    const bool mayConnect = context.Options().ssh.empty();
    try {
        if (kind == "settings") {
            PrintSettingNames();
        } else if (!mayConnect) {
            return kExitOk;
        } else if (kind == "users" || kind == "groups") {
            PrintAccountNames(context, kind == "users");
        } else if (kind == "sessions") {
            PrintSessionIds(context);
        }
    } catch (const CliFailure&) {
        // Nothing to offer: no password at hand, no server, or no answer in time.
    }
    return kExitOk;
}
