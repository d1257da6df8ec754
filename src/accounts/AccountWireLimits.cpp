/*
 * Finds the first thing that keeps a set of accounts from being sent and words it for the user.
 * The numbers of groups and users come first, then each group, then each user, and the size of the
 * whole block last, so a message can name the account wherever a single field is to blame. Texts
 * and lists share one limit, wire::kMaxCount.
 */
#include "accounts/AccountWireLimits.h"

#include "accounts/AccountsBlock.h"
#include "accounts/WireString.h"
#include "platform/Translate.h"
#include "protocol/MessageSize.h"

namespace {

constexpr std::size_t kShownNameBytes = 60;

// The name as a message shows it: cut at a character boundary when very long.
std::string ShownName(const std::string& name)
{
    if (name.size() <= kShownNameBytes) {
        return name;
    }
    std::size_t cut = kShownNameBytes;
    // Steps back while the byte at the cut continues a character. After one ASCII letter and then
    // three-byte characters, byte 60 lies inside the character that starts at 58, so 58 bytes are
    // kept. The index is valid because the name is longer than 60 bytes here.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return name.substr(0, cut) + "...";
}

bool ListFits(const std::vector<std::string>& list)
{
    if (!FitsWireCount(list.size())) {
        return false;
    }
    for (const std::string& entry : list) {
        if (!FitsWireText(entry)) {
            return false;
        }
    }
    return true;
}

// What of the group part does not fit, "" when all of it does.
std::string GroupPartProblem(const t_group& account)
{
    if (!FitsWireText(account.groupName)) {
        return Translate("AccountWireLimits", "组名");
    }
    if (!ListFits(account.deniedAddresses) || !ListFits(account.allowedAddresses)) {
        return Translate("AccountWireLimits", "IP 过滤列表");
    }
    if (!FitsWireCount(account.folders.size())) {
        return Translate("AccountWireLimits", "共享文件夹");
    }
    for (const t_sharedfolder& folder : account.folders) {
        if (!FitsWireText(folder.path) || !ListFits(folder.aliases)) {
            return Translate("AccountWireLimits", "共享文件夹");
        }
    }
    for (const std::vector<CSpeedLimit>& rules : account.speedLimitRules) {
        if (!FitsWireCount(rules.size())) {
            return Translate("AccountWireLimits", "速度限制规则");
        }
    }
    if (!FitsWireText(account.description)) {
        return Translate("AccountWireLimits", "描述");
    }
    return {};
}

std::string AccountProblem(const std::string& kind, const std::string& name, const std::string& part)
{
    // %4 stands twice in the text, for bytes and for entries, since both have the same limit.
    return FillText(
        Translate("AccountWireLimits",
                  "%1“%2”的%3超出了服务器数据块的容量 (每个文本最多 %4 字节，每个列表最多 %4 项)。"),
        {kind, ShownName(name), part, std::to_string(wire::kMaxCount)});
}

} // namespace

bool FitsWireText(std::string_view text)
{
    // Counts bytes, not characters: 65535 bytes hold 21845 three-byte characters.
    return text.size() <= wire::kMaxCount;
}

bool FitsWireCount(std::size_t count)
{
    return count <= wire::kMaxCount;
}

std::string TooLongTextMessage()
{
    return FillText(Translate("AccountWireLimits", "该文本过长，无法发送到服务器 (最多 %1 字节)。"),
                    {std::to_string(wire::kMaxCount)});
}

std::string TooManyEntriesMessage()
{
    return FillText(Translate("AccountWireLimits", "条目过多，无法发送到服务器 (最多 %1 项)。"),
                    {std::to_string(wire::kMaxCount)});
}

std::string AccountsBlockProblem(const std::vector<t_group>& groups, const std::vector<t_user>& users)
{
    if (!FitsWireCount(groups.size())) {
        return FillText(Translate("AccountWireLimits", "组过多 (最多 %1 个)。"),
                        {std::to_string(wire::kMaxCount)});
    }
    if (!FitsWireCount(users.size())) {
        return FillText(Translate("AccountWireLimits", "用户过多 (最多 %1 个)。"),
                        {std::to_string(wire::kMaxCount)});
    }
    for (const t_group& group : groups) {
        if (std::string part = GroupPartProblem(group); !part.empty()) {
            return AccountProblem(Translate("AccountWireLimits", "组"), group.groupName, part);
        }
    }
    for (const t_user& user : users) {
        // A user is checked as a group record first; its own two texts are looked at only while
        // `part` is empty, so the first finding stands.
        std::string part = GroupPartProblem(user);
        if (part.empty() && !FitsWireText(user.userName)) {
            part = Translate("AccountWireLimits", "用户名");
        }
        if (part.empty() && !FitsWireText(user.password)) {
            part = Translate("AccountWireLimits", "密码");
        }
        if (!part.empty()) {
            return AccountProblem(Translate("AccountWireLimits", "用户"), user.userName, part);
        }
    }
    // Each text and list may fit and the sum still be too large for one message; the total belongs
    // to no single account, so none is named.
    if (const auto tooLarge = MessageSizeProblem(AccountsBlockSize(groups, users))) {
        return *tooLarge + "。";
    }
    return {};
}
