// The configuration a fresh stand-in starts with.

#include "ServerData.h"
#include "session/MD5.h"

#include <array>
#include <cstdio>
#include <variant>

namespace {

using DefaultValue = std::variant<const char*, std::int64_t>;

// Settings 1 to 60 in number order.
const std::array<DefaultValue, kSettingCount> kDefaultSettings = {
    "21",                                  // 1 listen ports
    std::int64_t{2},                       // 2 threads
    std::int64_t{0},                       // 3 maximum user count
    std::int64_t{120},                     // 4 timeout
    std::int64_t{600},                     // 5 no-transfer timeout
    std::int64_t{0},                       // 6 allow incoming FXP
    std::int64_t{0},                       // 7 allow outgoing FXP
    std::int64_t{0},                       // 8 no strict incoming FXP
    std::int64_t{0},                       // 9 no strict outgoing FXP
    std::int64_t{60},                      // 10 login timeout
    std::int64_t{0},                       // 11 show password in log
    std::int64_t{0},                       // 12 passive address type
    "",                                    // 13 passive address
    std::int64_t{50000},                   // 14 passive min port
    std::int64_t{50100},                   // 15 passive max port
    "Quarrow Server stand-in\r\nWelcome!", // 16 welcome message
    std::int64_t{14147},                   // 17 admin port
    "",                                    // 18 admin password (never sent)
    "",                                    // 19 admin bindings
    "",                                    // 20 admin allowed addresses
    std::int64_t{0},                       // 21 logging
    std::int64_t{0},                       // 22 log size limit
    std::int64_t{0},                       // 23 log file type
    std::int64_t{0},                       // 24 log delete time
    std::int64_t{0},                       // 25 GSS
    std::int64_t{0},                       // 26 GSS prompt for password
    std::int64_t{0},                       // 27 download limit type
    std::int64_t{0},                       // 28 upload limit type
    std::int64_t{100},                     // 29 download limit
    std::int64_t{100},                     // 30 upload limit
    std::int64_t{32768},                   // 31 buffer size
    "",                                    // 32 external address service
    std::int64_t{0},                       // 33 custom passive ports
    std::int64_t{0},                       // 34 MODE Z
    std::int64_t{1},                       // 35 MODE Z min level
    std::int64_t{9},                       // 36 MODE Z max level
    std::int64_t{0},                       // 37 MODE Z allow local
    "",                                    // 38 MODE Z disallowed addresses
    "*",                                   // 39 IP bindings
    "",                                    // 40 IP filter allowed
    "",                                    // 41 IP filter blocked
    std::int64_t{0},                       // 42 hide welcome message
    std::int64_t{0},                       // 43 TLS
    std::int64_t{0},                       // 44 explicit TLS
    "",                                    // 45 key file
    "",                                    // 46 certificate file
    "990",                                 // 47 implicit TLS ports
    std::int64_t{0},                       // 48 force explicit TLS
    std::int64_t{65536},                   // 49 network buffer size
    std::int64_t{0},                       // 50 force PROT P
    "",                                    // 51 key pass phrase
    std::int64_t{0},                       // 52 shared write
    std::int64_t{0},                       // 53 no external address on local
    std::int64_t{0},                       // 54 active ignore local
    std::int64_t{0},                       // 55 autoban
    std::int64_t{5},                       // 56 autoban attempts
    std::int64_t{0},                       // 57 autoban type
    std::int64_t{1},                       // 58 autoban hours
    "Quarrow Server",                      // 59 service name
    "Quarrow Server FTP server",           // 60 service display name
};

t_sharedfolder Folder(const char* path, bool write, bool home)
{
    t_sharedfolder folder;
    folder.path = path;
    folder.readFiles = 1;
    folder.listDirs = 1;
    folder.includeSubdirs = 1;
    folder.writeFiles = write ? 1 : 0;
    folder.appendFiles = write ? 1 : 0;
    folder.deleteFiles = write ? 1 : 0;
    folder.createDirs = write ? 1 : 0;
    folder.isHome = home ? 1 : 0;
    return folder;
}

std::string HexDigest(const char* text)
{
    MD5 md5;
    md5.update(text);
    md5.finalize();
    return md5.hex_digest().value_or("");
}

} // namespace

ServerData ServerData::Defaults()
{
    ServerData data;
    for (const Setting n : kAllSettings) {
        const DefaultValue& value = kDefaultSettings[static_cast<std::size_t>(ToNumber(n) - 1)];
        if (SettingDef(n).kind == SettingKind::Number) {
            data.m_settings.SetSettingNumber(n, std::get<std::int64_t>(value));
        } else {
            data.m_settings.SetSettingText(n, std::get<const char*>(value));
        }
    }

    t_group staff;
    staff.groupName = "staff";
    staff.description = "Everybody who works here";
    staff.maxConnections = 10;
    staff.maxConnectionsPerAddress = 3;
    t_sharedfolder shared = Folder("/srv/ftp/shared", false, true);
    shared.aliases = {"/shared"};
    staff.folders = {shared};
    data.m_groups = {staff};

    t_user alice;
    alice.userName = "alice";
    alice.groupName = "staff";
    alice.password = HexDigest("alice-secret");
    alice.description = "Uploads the reports";
    alice.accessEnabled = 2; // as the group
    t_sharedfolder reports = Folder("/srv/ftp/:u", true, true);
    reports.autoCreate = 1;
    alice.folders = {reports, Folder("/srv/ftp/shared", false, false)};

    t_user bob;
    bob.userName = "bob";
    bob.password = HexDigest("bob-secret");
    bob.folders = {Folder("/srv/ftp/bob", false, true)};
    bob.speedLimitMode[kDownload] = kSpeedFixed;
    bob.fixedSpeedLimit[kDownload] = 200;
    data.m_users = {alice, bob};
    return data;
}

void ServerData::FillWithGeneratedUsers(int total)
{
    for (int n = 1; static_cast<int>(m_users.size()) < total; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "load%05d", n);
        t_user user;
        user.userName = name;
        user.password = HexDigest(name);
        user.folders = {Folder("/srv/ftp/:u", true, true), Folder("/srv/ftp/shared", false, false),
                        Folder("/srv/ftp/incoming", true, false), Folder("/srv/ftp/archive", false, false),
                        Folder("/srv/ftp/public", false, false)};
        m_users.push_back(std::move(user));
    }
}
