#include "accounts/AccountWireLimits.h"

#include "accounts/AccountsBlock.h"
#include "accounts/WireString.h"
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
        return "组名";
    }
    if (!ListFits(account.deniedAddresses) || !ListFits(account.allowedAddresses)) {
        return "IP 过滤列表";
    }
    if (!FitsWireCount(account.folders.size())) {
        return "共享文件夹";
    }
    for (const t_sharedfolder& folder : account.folders) {
        if (!FitsWireText(folder.path) || !ListFits(folder.aliases)) {
            return "共享文件夹";
        }
    }
    for (const std::vector<CSpeedLimit>& rules : account.speedLimitRules) {
        if (!FitsWireCount(rules.size())) {
            return "速度限制规则";
        }
    }
    if (!FitsWireText(account.description)) {
        return "描述";
    }
    return {};
}

std::string AccountProblem(const char* kind, const std::string& name, const std::string& part)
{
    return std::string(kind) + "“" + ShownName(name) + "”的" + part +
           "超出了服务器数据块的容量 (每个文本最多 " + std::to_string(wire::kMaxCount) +
           " 字节，每个列表最多 " + std::to_string(wire::kMaxCount) + " 项)。";
}

} // namespace

bool FitsWireText(std::string_view text)
{
    return text.size() <= wire::kMaxCount;
}

bool FitsWireCount(std::size_t count)
{
    return count <= wire::kMaxCount;
}

std::string TooLongTextMessage()
{
    return "该文本过长，无法发送到服务器 (最多 " + std::to_string(wire::kMaxCount) + " 字节)。";
}

std::string TooManyEntriesMessage()
{
    return "条目过多，无法发送到服务器 (最多 " + std::to_string(wire::kMaxCount) + " 项)。";
}

std::string AccountsBlockProblem(const std::vector<t_group>& groups, const std::vector<t_user>& users)
{
    if (!FitsWireCount(groups.size())) {
        return "组过多 (最多 " + std::to_string(wire::kMaxCount) + " 个)。";
    }
    if (!FitsWireCount(users.size())) {
        return "用户过多 (最多 " + std::to_string(wire::kMaxCount) + " 个)。";
    }
    for (const t_group& group : groups) {
        if (std::string part = GroupPartProblem(group); !part.empty()) {
            return AccountProblem("组", group.groupName, part);
        }
    }
    for (const t_user& user : users) {
        std::string part = GroupPartProblem(user);
        if (part.empty() && !FitsWireText(user.userName)) {
            part = "用户名";
        }
        if (part.empty() && !FitsWireText(user.password)) {
            part = "密码";
        }
        if (!part.empty()) {
            return AccountProblem("用户", user.userName, part);
        }
    }
    if (const auto tooLarge = MessageSizeProblem(AccountsBlockSize(groups, users))) {
        return *tooLarge + "。";
    }
    return {};
}
