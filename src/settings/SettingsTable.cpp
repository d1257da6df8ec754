#include "settings/SettingsTable.h"

namespace {

constexpr SettingKind T = SettingKind::Text;
constexpr SettingKind N = SettingKind::Number;
using P = SettingPage;

// Row order is the numbering. The pages use fixed numbers, such as 17 for the admin port and 55
// for the autoban switch, so inserting or removing a row gives the rows after it wrong numbers. A
// row too many does not compile, but a row too few does, and leaves a last row with a null name,
// kind Text and page None.
constexpr t_settingdef kSettingDefs[kSettingCount] = {
    {"Serverports", T, P::General},
    {"Number of Threads", N, P::General},
    {"Maximum user count", N, P::General},
    {"Timeout", N, P::General},
    {"No Transfer Timeout", N, P::General},
    {"Allow Incoming FXP", N, P::Security},
    {"Allow outgoing FXP", N, P::Security},
    {"No Strict In FXP", N, P::Security},
    {"No Strict Out FXP", N, P::Security},
    {"Login Timeout", N, P::General},
    {"Show Pass in Log", N, P::Miscellaneous},
    {"Custom PASV IP type", N, P::PassiveMode},
    {"Custom PASV IP", T, P::PassiveMode},
    {"Custom PASV min port", N, P::PassiveMode},
    {"Custom PASV max port", N, P::PassiveMode},
    {"Initial Welcome Message", T, P::WelcomeMessage},
    {"Admin port", N, P::AdminInterface},
    {"Admin Password", T, P::AdminInterface},
    {"Admin IP Bindings", T, P::AdminInterface},
    {"Admin IP Addresses", T, P::AdminInterface},
    {"Enable logging", N, P::Logging},
    {"Logsize limit", N, P::Logging},
    {"Logfile type", N, P::Logging},
    {"Logfile delete time", N, P::Logging},
    {"Use GSS Support", N, P::Gss},
    {"GSS Prompt for Password", N, P::Gss},
    {"Download Speedlimit Type", N, P::SpeedLimits},
    {"Upload Speedlimit Type", N, P::SpeedLimits},
    {"Download Speedlimit", N, P::SpeedLimits},
    {"Upload Speedlimit", N, P::SpeedLimits},
    {"Buffer Size", N, P::Miscellaneous},
    {"Custom PASV IP server", T, P::PassiveMode},
    {"Use custom PASV ports", N, P::PassiveMode},
    {"Mode Z Use", N, P::Compression},
    {"Mode Z min level", N, P::Compression},
    {"Mode Z max level", N, P::Compression},
    {"Mode Z allow local", N, P::Compression},
    {"Mode Z disallowed IPs", T, P::Compression},
    {"IP Bindings", T, P::IpBindings},
    {"IP Filter Allowed", T, P::IpFilter},
    {"IP Filter Disallowed", T, P::IpFilter},
    {"Hide Welcome Message", N, P::WelcomeMessage},
    {"Enable SSL", N, P::SslTls},
    {"Allow explicit SSL", N, P::SslTls},
    {"SSL Key file", T, P::SslTls},
    {"SSL Certificate file", T, P::SslTls},
    {"Implicit SSL ports", T, P::SslTls},
    {"Force explicit SSL", N, P::SslTls},
    {"Network Buffer Size", N, P::Miscellaneous},
    {"Force PROT P", N, P::SslTls},
    {"SSL Key Password", T, P::SslTls},
    {"Allow shared write", N, P::Miscellaneous},
    {"No External IP On Local", N, P::PassiveMode},
    {"Active ignore local", N, P::Miscellaneous},
    {"Autoban enable", N, P::Autoban},
    {"Autoban attempts", N, P::Autoban},
    {"Autoban type", N, P::Autoban},
    {"Autoban time", N, P::Autoban},
    {"Service name", T, P::None},
    {"Service display name", T, P::None},
};

} // namespace

const t_settingdef& SettingDef(Setting setting)
{
    return kSettingDefs[ToNumber(setting) - 1];
}
