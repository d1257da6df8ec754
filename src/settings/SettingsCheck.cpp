/*
 * Applies the settings pages' rules to a whole CServerSettings and returns the first fault with
 * its setting and a message. Each group of values is read from the cache, brought into the form
 * its page's check expects and judged there. Where several settings are bad, the order of the
 * steps decides which one is reported.
 */
#include "settings/SettingsCheck.h"

#include "platform/Translate.h"
#include "settings/AdminInterfaceSettings.h"
#include "settings/AutobanSettings.h"
#include "settings/CompressionSettings.h"
#include "settings/FilterList.h"
#include "settings/PasvSettings.h"
#include "settings/PortList.h"
#include "settings/SettingNumberText.h"

namespace {

constexpr std::int64_t kMaxSpeedLimit = 1000000000;

// Several page checks take a field as typed, so the stored number is turned back into text for
// them. That text carries only the low 32 bits; SettingValueProblem is the check that looks at the
// full width.
std::string numberText(const CServerSettings& settings, Setting n)
{
    return SettingNumberText(settings.GetSettingNumber(n));
}

std::optional<t_settingsfault> fault(Setting setting, std::string message)
{
    return t_settingsfault{setting, std::move(message)};
}

} // namespace

std::optional<t_settingsfault> CheckServerSettings(const CServerSettings& s)
{
    // Only success matters here; the normalised list is discarded and the settings stay unchanged.
    // An empty list passes.
    if (!NormalisePortList(s.GetSettingText(Setting::ServerPorts))) {
        return fault(Setting::ServerPorts,
                     Translate("SettingsCheck", "端口值无效，请输入一个在 1 - 65535 之间的端口。"));
    }
    const std::int64_t threads = s.GetSettingNumber(Setting::NumberOfThreads);
    if (threads < 1 || threads > 50) {
        return fault(Setting::NumberOfThreads,
                     Translate("SettingsCheck", "请输入一个在 1 - 50 之间的线程数!"));
    }

    t_pasvvalues pasv;
    pasv.ipType = static_cast<int>(s.GetSettingNumber(Setting::PasvIpType));
    pasv.address = s.GetSettingText(Setting::PasvIp);
    pasv.url = s.GetSettingText(Setting::PasvIpServer);
    pasv.useCustomPorts = s.GetSettingNumber(Setting::UseCustomPasvPorts) != 0;
    pasv.minPort = numberText(s, Setting::PasvMinPort);
    pasv.maxPort = numberText(s, Setting::PasvMaxPort);
    switch (CheckPasvValues(pasv)) {
    case PasvCheck::BadAddress:
        return fault(Setting::PasvIp, Translate("SettingsCheck", "请输入一个有效的 IP 地址或主机名称!"));
    case PasvCheck::BadUrl:
        return fault(Setting::PasvIpServer,
                     Translate("SettingsCheck", "请输入 IP 自动探测服务器的完整 URL!"));
    case PasvCheck::BadPortRange:
        // The check does not tell which of the two ports is wrong, so the fault is pinned on the
        // first one even when only the second is out of range.
        return fault(Setting::PasvMinPort,
                     Translate("SettingsCheck",
                               "端口值必须在 1 - 65535 之间。同样，第一个值必须小于或等于第二个值。"));
    case PasvCheck::Ok:
        break;
    }

    // changePassword keeps its default of false, so the password part of CheckAdminValues passes
    // and setting 18 is not examined here.
    t_adminvalues admin;
    admin.port = numberText(s, Setting::AdminPort);
    admin.allowedAddresses = s.GetSettingText(Setting::AdminIpAddresses);
    switch (CheckAdminValues(admin)) {
    case AdminCheck::BadPort:
        return fault(Setting::AdminPort, Translate("SettingsCheck", "管理界面的端口必须在 1 - 65535 之间。"));
    case AdminCheck::BadAddress:
        return fault(Setting::AdminIpAddresses, Translate("SettingsCheck", "无效的 IP 地址/IP 段/掩码"));
    // Only Ok arrives here, because the password results need changePassword to be set.
    default:
        break;
    }

    // The disallowed list comes first, so it is the one reported when both are bad.
    for (const Setting list : {Setting::IpFilterDisallowed, Setting::IpFilterAllowed}) {
        if (FirstInvalidFilterEntry(s.GetSettingText(list))) {
            return fault(list, Translate("SettingsCheck", "无效的 IP 地址/IP 段/掩码"));
        }
    }

    // The speed limit page reads both limit fields whatever type is chosen.
    for (const Setting limit : {Setting::DownloadSpeedLimit, Setting::UploadSpeedLimit}) {
        const std::int64_t value = s.GetSettingNumber(limit);
        // Compared as the stored 64-bit number, without the detour through text; 0 is refused, so
        // it cannot stand for "no limit" in these fields.
        if (value < 1 || value > kMaxSpeedLimit) {
            return fault(limit, FillText(Translate("SettingsCheck", "请输入一个介于 1 和 %1 之间的整数。"),
                                         {std::to_string(kMaxSpeedLimit)}));
        }
    }

    // The two ranges meet at 8, so the lowest level cannot end up above the highest and no
    // comparison between them is needed.
    if (!IsValidCompressionMinLevel(numberText(s, Setting::ModeZMinLevel))) {
        return fault(Setting::ModeZMinLevel, Translate("SettingsCheck", "压缩最小等级必须在 1 - 8 之间"));
    }
    if (!IsValidCompressionMaxLevel(numberText(s, Setting::ModeZMaxLevel))) {
        return fault(Setting::ModeZMaxLevel, Translate("SettingsCheck", "压缩最大等级必须在 8 - 9 之间"));
    }
    if (!IsValidCompressionFilterList(s.GetSettingText(Setting::ModeZDisallowedIps))) {
        return fault(Setting::ModeZDisallowedIps,
                     Translate("SettingsCheck", "输入的 IP 地址无效(IP 段/掩码)。"));
    }

    // The implicit ports count only while TLS is on; with it off, a bad list is let through
    // unreported.
    if (s.GetSettingNumber(Setting::EnableSsl) != 0 &&
        !ReadPortList(s.GetSettingText(Setting::ImplicitSslPorts)).valid) {
        return fault(Setting::ImplicitSslPorts,
                     Translate("SettingsCheck", "端口值无效，请输入一个在 1 - 65535 之间的端口。"));
    }

    // The enable flag is handed over rather than tested here, since CheckAutoban passes everything
    // while autoban is off.
    switch (CheckAutoban(
        s.GetSettingNumber(Setting::AutobanEnable) != 0, numberText(s, Setting::AutobanAttempts),
        static_cast<int>(s.GetSettingNumber(Setting::AutobanType)), numberText(s, Setting::AutobanTime))) {
    case AutobanFault::Attempts:
        return fault(Setting::AutobanAttempts, Translate("SettingsCheck", "登录失败值必须在 5 - 999 之间。"));
    case AutobanFault::Hours:
        return fault(Setting::AutobanTime, Translate("SettingsCheck", "禁止时间值必须在 1 - 999 之间。"));
    case AutobanFault::None:
        break;
    }
    return std::nullopt;
}
