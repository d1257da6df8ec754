/*
 * Runs the checks of the settings pages over a whole settings cache and returns the first fault,
 * with the setting number it belongs to and the message to show. Values are gathered from the
 * cache into the form each page check expects, and the settings themselves are not changed.
 * Because the first fault ends the run, the order of the blocks decides which message appears when
 * several settings are wrong.
 */
#include "settings/SettingsCheck.h"

#include "settings/AdminInterfaceSettings.h"
#include "settings/AutobanSettings.h"
#include "settings/CompressionSettings.h"
#include "settings/FilterList.h"
#include "settings/PasvSettings.h"
#include "settings/PortList.h"
#include "settings/SettingNumberText.h"

namespace {

// Setting numbers the checks read.
enum : int {
    kServerPorts = 1,
    kThreads = 2,
    kPasvIpType = 12,
    kPasvAddress = 13,
    kPasvMinPort = 14,
    kPasvMaxPort = 15,
    kAdminPort = 17,
    kAdminAddresses = 20,
    kDownloadLimit = 29,
    kUploadLimit = 30,
    kPasvUrl = 32,
    kUseCustomPasvPorts = 33,
    kModeZMinLevel = 35,
    kModeZMaxLevel = 36,
    kModeZDisallowed = 38,
    kIpFilterAllowed = 40,
    kIpFilterBlocked = 41,
    kEnableTls = 43,
    kImplicitTlsPorts = 47,
    kAutobanEnable = 55,
    kAutobanAttempts = 56,
    kAutobanType = 57,
    kAutobanHours = 58,
};

constexpr std::int64_t kMaxSpeedLimit = 1000000000;

// The page checks take typed text, so a stored number is judged as an edit field would show it, by
// its low 32 bits.
std::string numberText(const CServerSettings& settings, int n)
{
    return SettingNumberText(settings.GetSettingNumber(n));
}

std::optional<t_settingsfault> fault(int setting, std::string message)
{
    return t_settingsfault{setting, std::move(message)};
}

} // namespace

std::optional<t_settingsfault> CheckServerSettings(const CServerSettings& s)
{
    // An empty port list normalises to an empty text, which is still a value, so it passes.
    if (!NormalisePortList(s.GetSettingText(kServerPorts))) {
        return fault(kServerPorts, "端口值无效，请输入一个在 1 - 65535 之间的端口。");
    }
    const std::int64_t threads = s.GetSettingNumber(kThreads);
    if (threads < 1 || threads > 50) {
        return fault(kThreads, "请输入一个在 1 - 50 之间的线程数!");
    }

    // All fields are filled in whatever type is chosen; CheckPasvValues decides which of them
    // count.
    t_pasvvalues pasv;
    pasv.ipType = static_cast<int>(s.GetSettingNumber(kPasvIpType));
    pasv.address = s.GetSettingText(kPasvAddress);
    pasv.url = s.GetSettingText(kPasvUrl);
    pasv.useCustomPorts = s.GetSettingNumber(kUseCustomPasvPorts) != 0;
    pasv.minPort = numberText(s, kPasvMinPort);
    pasv.maxPort = numberText(s, kPasvMaxPort);
    switch (CheckPasvValues(pasv)) {
    case PasvCheck::BadAddress:
        return fault(kPasvAddress, "请输入一个有效的 IP 地址或主机名称!");
    case PasvCheck::BadUrl:
        return fault(kPasvUrl, "请输入 IP 自动探测服务器的完整 URL!");
    case PasvCheck::BadPortRange:
        // A bad range is reported at the lower port, even when the upper one is at fault.
        return fault(kPasvMinPort, "端口值必须在 1 - 65535 之间。同样，第一个值必须小于或等于第二个值。");
    case PasvCheck::Ok:
        break;
    }

    // The cache has no typed password pair to check. changePassword stays false, so the password
    // check passes and the default branch below receives nothing but Ok.
    t_adminvalues admin;
    admin.port = numberText(s, kAdminPort);
    admin.allowedAddresses = s.GetSettingText(kAdminAddresses);
    switch (CheckAdminValues(admin)) {
    case AdminCheck::BadPort:
        return fault(kAdminPort, "管理界面的端口必须在 1 - 65535 之间。");
    case AdminCheck::BadAddress:
        return fault(kAdminAddresses, "无效的 IP 地址/IP 段/掩码");
    default:
        break;
    }

    // The blocked list is checked first, so its fault is reported when both lists have one.
    for (const int list : {kIpFilterBlocked, kIpFilterAllowed}) {
        if (FirstInvalidFilterEntry(s.GetSettingText(list))) {
            return fault(list, "无效的 IP 地址/IP 段/掩码");
        }
    }

    // The speed limit page reads both limit fields whatever type is chosen.
    for (const int limit : {kDownloadLimit, kUploadLimit}) {
        // Compared as the full 64-bit number, without the detour through text; 0 is refused as
        // well.
        const std::int64_t value = s.GetSettingNumber(limit);
        if (value < 1 || value > kMaxSpeedLimit) {
            return fault(limit, "请输入一个介于 1 和 " + std::to_string(kMaxSpeedLimit) + " 之间的整数。");
        }
    }

    if (!IsValidCompressionMinLevel(numberText(s, kModeZMinLevel))) {
        return fault(kModeZMinLevel, "压缩最小等级必须在 1 - 8 之间");
    }
    if (!IsValidCompressionMaxLevel(numberText(s, kModeZMaxLevel))) {
        return fault(kModeZMaxLevel, "压缩最大等级必须在 8 - 9 之间");
    }
    // Stricter than the IP filter lists above: a "*" entry, accepted there, is a fault here.
    if (!IsValidCompressionFilterList(s.GetSettingText(kModeZDisallowed))) {
        return fault(kModeZDisallowed, "输入的 IP 地址无效(IP 段/掩码)。");
    }

    // With TLS off the implicit ports are not read at all, so a bad list can stay stored until TLS
    // is enabled.
    if (s.GetSettingNumber(kEnableTls) != 0 && !ReadPortList(s.GetSettingText(kImplicitTlsPorts)).valid) {
        return fault(kImplicitTlsPorts, "端口值无效，请输入一个在 1 - 65535 之间的端口。");
    }

    // Any non-zero enable value counts as on. The hours are passed along even for a permanent ban,
    // where CheckAutoban ignores them.
    switch (CheckAutoban(s.GetSettingNumber(kAutobanEnable) != 0, numberText(s, kAutobanAttempts),
                         static_cast<int>(s.GetSettingNumber(kAutobanType)), numberText(s, kAutobanHours))) {
    case AutobanFault::Attempts:
        return fault(kAutobanAttempts, "登录失败值必须在 5 - 999 之间。");
    case AutobanFault::Hours:
        return fault(kAutobanHours, "禁止时间值必须在 1 - 999 之间。");
    case AutobanFault::None:
        break;
    }
    // No value here means that none of the checks found a fault.
    return std::nullopt;
}
