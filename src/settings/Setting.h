/*
 * Ties each server setting to a fixed number and converts between the two. The numbers are also
 * positions: CServerSettings keeps setting n at index n - 1 and writes the settings block in
 * kAllSettings order, so renumbering an entry changes what the block means to the other side.
 */
#pragma once
// The numbers of the server's settings, the only place they are spelled out.

#include <array>
#include <optional>

// The numbers run from 1 to 60 without a gap, which is what lets the code below cast each number
// in that range to a Setting.
enum class Setting : int {
    ServerPorts = 1,
    NumberOfThreads = 2,
    MaxUserCount = 3,
    Timeout = 4,
    NoTransferTimeout = 5,
    AllowIncomingFxp = 6,
    AllowOutgoingFxp = 7,
    NoStrictInFxp = 8,
    NoStrictOutFxp = 9,
    LoginTimeout = 10,
    ShowPassInLog = 11,
    PasvIpType = 12,
    PasvIp = 13,
    PasvMinPort = 14,
    PasvMaxPort = 15,
    WelcomeMessage = 16,
    AdminPort = 17,
    AdminPassword = 18,
    AdminIpBindings = 19,
    AdminIpAddresses = 20,
    EnableLogging = 21,
    LogsizeLimit = 22,
    LogfileType = 23,
    LogfileDeleteTime = 24,
    UseGssSupport = 25,
    GssPromptForPassword = 26,
    DownloadSpeedLimitType = 27,
    UploadSpeedLimitType = 28,
    DownloadSpeedLimit = 29,
    UploadSpeedLimit = 30,
    BufferSize = 31,
    PasvIpServer = 32,
    UseCustomPasvPorts = 33,
    ModeZUse = 34,
    ModeZMinLevel = 35,
    ModeZMaxLevel = 36,
    ModeZAllowLocal = 37,
    ModeZDisallowedIps = 38,
    IpBindings = 39,
    IpFilterAllowed = 40,
    IpFilterDisallowed = 41,
    HideWelcomeMessage = 42,
    EnableSsl = 43,
    AllowExplicitSsl = 44,
    SslKeyFile = 45,
    SslCertificateFile = 46,
    ImplicitSslPorts = 47,
    ForceExplicitSsl = 48,
    NetworkBufferSize = 49,
    ForceProtP = 50,
    SslKeyPassword = 51,
    AllowSharedWrite = 52,
    NoExternalIpOnLocal = 53,
    ActiveIgnoreLocal = 54,
    AutobanEnable = 55,
    AutobanAttempts = 56,
    AutobanType = 57,
    AutobanTime = 58,
    ServiceName = 59,
    ServiceDisplayName = 60,
};

// Must equal the highest number above. It sizes the value cache, and the block parser refuses a
// block with any other count.
inline constexpr int kSettingCount = 60;

constexpr int ToNumber(Setting setting)
{
    return static_cast<int>(setting);
}

// Both ends are included: 1 and 60 pass, 0 and 61 do not.
constexpr bool IsSettingNumber(int n)
{
    return n >= 1 && n <= kSettingCount;
}

// The setting with number n; nullopt outside 1 to 60.
constexpr std::optional<Setting> SettingFromNumber(int n)
{
    if (!IsSettingNumber(n)) {
        return std::nullopt;
    }
    return static_cast<Setting>(n);
}

// Every setting, in number order.
inline constexpr std::array<Setting, kSettingCount> kAllSettings = [] {
    std::array<Setting, kSettingCount> all{};
    for (int n = 1; n <= kSettingCount; ++n) {
        // Number 1 goes to index 0, the same shift that CServerSettings uses for its slots.
        all[static_cast<std::size_t>(n - 1)] = static_cast<Setting>(n);
    }
    return all;
}();
