/*
 * Holds the settings, groups and users, and converts them between memory, the blocks exchanged
 * with an interface, and the state file. Incoming data is decoded into locals, checked, and moved
 * into the members only when every check has passed, so a refused block or file leaves the current
 * configuration as it was. Deserialize goes through the same Store methods as an interface's
 * blocks and so applies the same checks. The remaining methods derive what the simulation needs:
 * accounts with resolved home paths, the address filter and the user limit.
 */
#include "ServerData.h"

#include "accounts/AccountNameOrder.h"
#include "accounts/AccountsBlock.h"
#include "accounts/GroupNameIndex.h"
#include "local/AddressFilter.h"
#include "settings/SettingSecrets.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <set>
#include <sstream>

namespace {

// Deserialize compares this line byte for byte, so changing it makes existing state files
// unreadable.
constexpr std::string_view kStateMagic = "quarrow-server-standin state 1\n";

const std::uint8_t* Bytes(std::string_view block)
{
    return reinterpret_cast<const std::uint8_t*>(block.data());
}

std::string ToString(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Login names must be unique without regard to case, or logins are ambiguous. Group names only
// need to differ in their bytes: a user's group name picks the same bytes first.
bool UserNamesUnique(const std::vector<t_user>& users)
{
    // Names are folded before insertion, so "Alice" and "alice" collide and the list is refused.
    std::set<std::string> seen;
    for (const t_user& user : users) {
        if (!seen.insert(LowerAccountName(user.userName)).second) {
            return false;
        }
    }
    return true;
}

bool GroupNamesUnique(const std::vector<t_group>& groups)
{
    std::set<std::string_view> seen;
    for (const t_group& group : groups) {
        if (!seen.insert(group.groupName).second) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> SplitWhitespace(const std::string& text)
{
    std::vector<std::string> entries;
    std::istringstream in(text);
    for (std::string entry; in >> entry;) {
        entries.push_back(entry);
    }
    return entries;
}

// The first folder marked as home wins; without one the result is empty, which SimAccounts takes
// as the cue to try the group.
std::string HomePath(const t_group& account, const std::string& userName)
{
    const t_sharedfolder* home = nullptr;
    for (const auto& folder : account.folders) {
        if (folder.isHome) {
            home = &folder;
            break;
        }
    }
    if (home == nullptr) {
        return {};
    }
    std::string path = home->path;
    // For "alice", "/srv/ftp/:u" becomes "/srv/ftp/alice". The search resumes behind the inserted
    // name, so a user name that itself contains ":u" is not expanded again and the loop ends.
    for (std::size_t at = path.find(":u"); at != std::string::npos;
         at = path.find(":u", at + userName.size())) {
        path.replace(at, 2, userName);
    }
    return path;
}

// Reads "<label> <length>\n<bytes>\n" from the state file.
bool ReadSection(std::string_view& rest, std::string_view label, std::string& out)
{
    const std::string head = std::string(label) + " ";
    if (rest.substr(0, head.size()) != head) {
        return false;
    }
    rest.remove_prefix(head.size());
    const std::size_t newline = rest.find('\n');
    // At most ten digits are accepted, which keeps the sum below within a 64-bit size_t. An empty
    // number is refused too.
    if (newline == std::string_view::npos || newline == 0 || newline > 10) {
        return false;
    }
    std::size_t length = 0;
    for (char c : rest.substr(0, newline)) {
        if (c < '0' || c > '9') {
            return false;
        }
        length = length * 10 + static_cast<std::size_t>(c - '0');
    }
    rest.remove_prefix(newline + 1);
    // The extra byte is the closing newline. The end is found by count, not by searching, because
    // the section's bytes may contain newlines themselves.
    if (rest.size() < length + 1 || rest[length] != '\n') {
        return false;
    }
    out.assign(rest.substr(0, length));
    rest.remove_prefix(length + 1);
    return true;
}

} // namespace

std::string ServerData::SettingsBlock() const
{
    // Works on a copy, so blanking the password does not touch the stored settings. A failed build
    // gives an empty string.
    CServerSettings copy = m_settings;
    copy.SetSettingText(Setting::AdminPassword, "");
    auto block = copy.BuildSettingsBlock();
    return block ? ToString(*block) : std::string();
}

bool ServerData::StoreSettingsBlock(std::string_view block, std::optional<std::string>& newPassword)
{
    CServerSettings received;
    if (!received.ParseSettingsBlock(Bytes(block), block.size())) {
        return false;
    }
    // An interface writes every setting in its table kind and valid UTF-8, so the block must
    // come back byte for byte when it is built again.
    auto rebuilt = received.BuildSettingsBlock();
    // The size comparison must come first: std::equal reads as many bytes from the block as the
    // rebuilt one has, and would run past the end of a shorter block.
    if (!rebuilt || block.size() < rebuilt->size() ||
        !std::equal(rebuilt->begin(), rebuilt->end(), Bytes(block))) {
        return false;
    }
    // Read before the field is blanked below, and only after the block has passed its checks, so a
    // refused block never hands out a password. When the current one is kept, newPassword stays
    // untouched.
    const std::string password = received.GetSettingText(Setting::AdminPassword);
    if (!KeepsAdminPassword(password)) {
        newPassword = password;
    }
    received.SetSettingText(Setting::AdminPassword, "");
    m_settings = std::move(received);
    return true;
}

std::string ServerData::AccountsBlock() const
{
    std::vector<std::uint8_t> block;
    // A failed build yields four zero bytes instead of an empty string.
    if (!BuildAccountsBlock(m_groups, m_users, block)) {
        return std::string(4, '\0');
    }
    return ToString(block);
}

bool ServerData::StoreAccountsBlock(std::string_view block)
{
    std::vector<t_group> groups;
    std::vector<t_user> users;
    if (!ParseAccountsBlock(Bytes(block), block.size(), groups, users)) {
        return false;
    }
    if (!GroupNamesUnique(groups) || !UserNamesUnique(users)) {
        return false;
    }
    // The built bytes are thrown away; the point is to prove that these lists can be encoded
    // again, since AccountsBlock and Serialize will have to do so later.
    std::vector<std::uint8_t> check;
    if (!BuildAccountsBlock(groups, users, check)) {
        return false;
    }
    m_groups = std::move(groups);
    m_users = std::move(users);
    return true;
}

std::string ServerData::Serialize() const
{
    // The key pass phrase stays in memory only: the state file is no place for it.
    CServerSettings stored = m_settings;
    stored.SetSettingText(Setting::SslKeyPassword, "");
    auto settings = stored.BuildSettingsBlock();
    const std::string settingsBytes = settings ? ToString(*settings) : std::string();
    const std::string accounts = AccountsBlock();
    // Deserialize reads the sections in this same order, settings first, and each length counts
    // the bytes without the closing newline.
    std::string out(kStateMagic);
    out += "settings " + std::to_string(settingsBytes.size()) + "\n" + settingsBytes + "\n";
    out += "accounts " + std::to_string(accounts.size()) + "\n" + accounts + "\n";
    return out;
}

bool ServerData::Deserialize(std::string_view content, std::string& error)
{
    if (content.substr(0, kStateMagic.size()) != kStateMagic) {
        error = "not a state file of this program";
        return false;
    }
    content.remove_prefix(kStateMagic.size());
    std::string settingsBytes;
    std::string accountsBytes;
    if (!ReadSection(content, "settings", settingsBytes) ||
        !ReadSection(content, "accounts", accountsBytes)) {
        error = "cut short or garbled";
        return false;
    }
    // Loading into a separate object keeps the current data intact if the accounts fail after the
    // settings were taken. A password handed out by the settings block is dropped here.
    ServerData loaded;
    std::optional<std::string> ignored;
    if (!loaded.StoreSettingsBlock(settingsBytes, ignored)) {
        error = "the settings do not decode";
        return false;
    }
    if (!loaded.StoreAccountsBlock(accountsBytes)) {
        error = "the accounts do not decode";
        return false;
    }
    *this = std::move(loaded);
    return true;
}

std::vector<SimAccount> ServerData::SimAccounts() const
{
    std::vector<SimAccount> accounts;
    const CGroupNameIndex named(m_groups);
    for (const t_user& user : m_users) {
        const std::optional<std::size_t> index = named.Find(user.groupName);
        const t_group* group = index ? &m_groups[*index] : nullptr;
        // The group pointer is set on a copy because it points into m_groups, whose elements are
        // replaced when new accounts are stored. With it, IsAccessEnabled can resolve a user whose
        // access is left to the group.
        t_user resolved = user;
        resolved.parentGroup = group;
        SimAccount account;
        account.name = user.userName;
        account.enabled = resolved.IsAccessEnabled();
        account.homePath = HomePath(user, user.userName);
        // The user's own home comes first and the group's is only a fallback. Even in the group's
        // path, ":u" stands for the user's name.
        if (account.homePath.empty() && group != nullptr) {
            account.homePath = HomePath(*group, user.userName);
        }
        accounts.push_back(std::move(account));
    }
    return accounts;
}

bool ServerData::IsBlocked(const std::string& address) const
{
    in_addr parsed{};
    // Only dotted IPv4 text is matched against the list; anything else, an IPv6 address included,
    // is reported as not blocked, even when the list holds "*".
    if (inet_pton(AF_INET, address.c_str(), &parsed) != 1) {
        return false;
    }
    const std::uint32_t hostOrder = ntohl(parsed.s_addr);
    for (const std::string& entry : SplitWhitespace(m_settings.GetSettingText(Setting::IpFilterDisallowed))) {
        if (entry == "*" || MatchesAddressFilter(entry, hostOrder, address)) {
            return true;
        }
    }
    return false;
}

bool ServerData::Block(const std::string& address)
{
    const std::string& list = m_settings.GetSettingText(Setting::IpFilterDisallowed);
    const auto entries = SplitWhitespace(list);
    // Entries are compared as text, so an address already covered by a wider entry is still added.
    if (std::find(entries.begin(), entries.end(), address) != entries.end()) {
        return false;
    }
    // The list is kept as typed on the IP filter page; entries are separated by white space.
    std::string updated = list;
    if (!updated.empty() && !std::isspace(static_cast<unsigned char>(updated.back()))) {
        updated += ' ';
    }
    updated += address;
    m_settings.SetSettingText(Setting::IpFilterDisallowed, updated);
    return true;
}

int ServerData::MaxUsers() const
{
    const std::int64_t limit = m_settings.GetSettingNumber(Setting::MaxUserCount);
    // Zero, negative values and anything from 1000000 up count as no limit; 999999 is the largest
    // limit returned.
    return limit > 0 && limit < 1000000 ? static_cast<int>(limit) : 0;
}
