#include "AccountsJson.h"

#include "TextForm.h"
#include "accounts/RuleList.h"

namespace {

std::string Pair(const int values[2])
{
    return "[" + std::to_string(values[0]) + "," + std::to_string(values[1]) + "]";
}

std::string Texts(const std::vector<std::string>& texts)
{
    std::string out = "[";
    for (const std::string& text : texts) {
        out += (out.size() > 1 ? "," : "") + JsonString(text);
    }
    return out + "]";
}

std::string Rules(const std::vector<CSpeedLimit>& rules)
{
    std::string out = "[";
    for (const CSpeedLimit& rule : rules) {
        std::uint8_t wire[CSpeedLimit::kEncodedSize];
        rule.Encode(wire);
        out += (out.size() > 1 ? "," : "");
        out += "{\"wire\":\"" + ToHex(wire, sizeof wire) + "\",\"text\":" + JsonString(FormatRuleLine(rule)) +
               "}";
    }
    return out + "]";
}

std::string Folders(const std::vector<t_sharedfolder>& folders)
{
    std::string out = "[";
    for (const t_sharedfolder& f : folders) {
        const std::pair<const char*, int> rights[] = {
            {"read", f.readFiles},       {"write", f.writeFiles},       {"delete", f.deleteFiles},
            {"append", f.appendFiles},   {"mkdir", f.createDirs},       {"rmdir", f.deleteDirs},
            {"list", f.listDirs},        {"subdirs", f.includeSubdirs}, {"home", f.isHome},
            {"autocreate", f.autoCreate}};
        out += (out.size() > 1 ? "," : "");
        out += "{\"path\":" + JsonString(f.path);
        for (const auto& [name, value] : rights) {
            out += std::string(",\"") + name + "\":" + std::to_string(value);
        }
        out += ",\"aliases\":" + Texts(f.aliases) + "}";
    }
    return out + "]";
}

// The fields a group and a user share, each after a comma.
std::string RecordFields(const t_group& r)
{
    return ",\"description\":" + JsonString(r.description) +
           ",\"ignoreServerUserLimit\":" + std::to_string(r.ignoreServerUserLimit) +
           ",\"maxConnections\":" + std::to_string(r.maxConnections) +
           ",\"maxConnectionsPerAddress\":" + std::to_string(r.maxConnectionsPerAddress) +
           ",\"accessEnabled\":" + std::to_string(r.accessEnabled) +
           ",\"requireTls\":" + std::to_string(r.requireTls) +
           ",\"speedLimitMode\":" + Pair(r.speedLimitMode) +
           ",\"fixedSpeedLimit\":" + Pair(r.fixedSpeedLimit) +
           ",\"ignoreServerSpeedLimit\":" + Pair(r.ignoreServerSpeedLimit) +
           ",\"allowedAddresses\":" + Texts(r.allowedAddresses) +
           ",\"deniedAddresses\":" + Texts(r.deniedAddresses) +
           ",\"downloadRules\":" + Rules(r.speedLimitRules[0]) +
           ",\"uploadRules\":" + Rules(r.speedLimitRules[1]) + ",\"folders\":" + Folders(r.folders);
}

} // namespace

std::string WriteGroupJson(const t_group& group)
{
    return "{\"name\":" + JsonString(group.groupName) + RecordFields(group) + "}\n";
}

std::string WriteUserJson(const t_user& user)
{
    return "{\"name\":" + JsonString(user.userName) + ",\"group\":" + JsonString(user.groupName) +
           ",\"password\":" + JsonString(user.password) + RecordFields(user) + "}\n";
}
