// settings get, set, export and import.
#include "Commands.h"
#include "ExportFile.h"
#include "InputFiles.h"
#include "SettingsText.h"
#include "TextForm.h"
#include "settings/AdminInterfaceSettings.h"
#include "settings/PortList.h"
#include "settings/SettingsCheck.h"
#include "settings/SettingsTable.h"
#include "settings/WelcomeMessage.h"

#include <iostream>

namespace {

constexpr AdminMessageId kSettingsCommand = AdminMessageId::Settings;

CServerSettings FetchSettings(CCliContext& context)
{
    context.Send(kSettingsCommand);
    const t_servermessage reply = context.AwaitReply(kSettingsCommand);
    CServerSettings settings;
    if (reply.payload.size() <= 1 ||
        !settings.ParseSettingsBlock(reply.payload.data(), reply.payload.size())) {
        FailOperation("协议错误: 无效的数据");
    }
    return settings;
}

void SendSettings(CCliContext& context, const CServerSettings& settings)
{
    if (const auto fault = CheckServerSettings(settings)) {
        FailOperation(std::string(SettingDef(fault->setting).name) + ": " + fault->message);
    }
    const auto block = settings.BuildSettingsBlock();
    if (!block) {
        FailOperation("无法发送设置: 某个文本放不进设置块");
    }
    context.Send(kSettingsCommand, *block);
    const t_servermessage reply = context.AwaitReply(kSettingsCommand);
    if (reply.payload.size() != 1 || reply.payload[0] != 0) {
        FailOperation("无法更改设置");
    }
    std::cerr << "成功发送设置\n";
}

std::string Origin(const CCliContext& context)
{
    return context.Options().host + ":" + std::to_string(context.Options().port);
}

// What the pages store for a typed value: the same normal forms.
std::string StoredForm(Setting n, std::string_view value)
{
    switch (n) {
    case Setting::ServerPorts:
        return NormalisePortList(value).value_or(std::string(value));
    case Setting::WelcomeMessage:
        return NormaliseWelcomeMessage(value);
    case Setting::AdminIpBindings:
        return NormaliseAdminBindings(value);
    default:
        return std::string(value);
    }
}

int Get(CCliContext& context, const t_args& names)
{
    bool json = false;
    std::vector<Setting> wanted;
    for (const std::string& name : names) {
        if (name == "--json") {
            json = true;
            continue;
        }
        const auto n = FindSetting(name);
        if (!n) {
            FailUsage("settings get: 没有名为 \"" + name + "\" 的设置");
        }
        wanted.push_back(*n);
    }
    if (wanted.empty()) {
        wanted.assign(kAllSettings.begin(), kAllSettings.end());
    }
    const CServerSettings settings = FetchSettings(context);
    for (const Setting n : wanted) {
        if (json) {
            const bool number = SettingDef(n).kind == SettingKind::Number;
            std::cout << "{\"number\":" << ToNumber(n) << ",\"name\":" << JsonString(SettingDef(n).name)
                      << ",\"value\":"
                      << (number ? std::to_string(settings.GetSettingNumber(n))
                                 : JsonString(settings.GetSettingText(n)))
                      << "}\n";
        } else {
            std::cout << ToNumber(n) << " " << SettingDef(n).name << " = " << SettingValueText(settings, n)
                      << "\n";
        }
    }
    return kExitOk;
}

int Set(CCliContext& context, const t_args& assignments)
{
    if (assignments.empty()) {
        FailUsage("settings set: 需要 NAME=VALUE");
    }
    std::vector<std::pair<Setting, std::string>> changes;
    for (const std::string& assignment : assignments) {
        const std::size_t equals = assignment.find('=');
        const auto n = equals == std::string::npos ? std::nullopt : FindSetting(assignment.substr(0, equals));
        if (!n) {
            FailUsage("settings set: \"" + assignment + "\" 不是 NAME=VALUE (NAME 为设置的名称或编号)");
        }
        if (*n == Setting::AdminPassword) {
            FailUsage("settings set: 管理密码不能在命令行上给出");
        }
        changes.emplace_back(*n, assignment.substr(equals + 1));
    }
    CServerSettings settings = FetchSettings(context);
    for (const auto& [n, value] : changes) {
        std::string error;
        if (!SetSettingFromText(settings, n, StoredForm(n, value), error)) {
            FailUsage("settings set: " + error);
        }
    }
    SendSettings(context, settings);
    return kExitOk;
}

int Export(CCliContext& context, const t_args& args)
{
    if (args.size() != 1) {
        FailUsage("settings export: 需要一个文件名 (- 为标准输出)");
    }
    const std::string text = WriteSettingsText(FetchSettings(context), Origin(context));
    WriteExportFile(args[0], text);
    return kExitOk;
}

int Import(CCliContext& context, const t_args& args)
{
    if (args.size() != 1) {
        FailUsage("settings import: 需要一个文件名");
    }
    std::string reason;
    const auto text = ReadInputFile(args[0], kMaxImportFileBytes, reason);
    if (!text) {
        FailOperation("无法读取 " + args[0] + ": " + reason);
    }
    // Check the file before connecting, so that a bad file costs no login.
    CServerSettings probe;
    std::string error;
    if (!ReadSettingsText(*text, probe, error)) {
        FailOperation(args[0] + ": " + error);
    }
    CServerSettings settings = FetchSettings(context);
    ReadSettingsText(*text, settings, error);
    SendSettings(context, settings);
    return kExitOk;
}

} // namespace

int RunSettings(CCliContext& context, const t_args& args)
{
    if (args.empty()) {
        FailUsage("settings: 需要 get、set、export 或 import");
    }
    const t_args rest(args.begin() + 1, args.end());
    if (args[0] == "get") {
        return Get(context, rest);
    }
    if (args[0] == "set") {
        return Set(context, rest);
    }
    if (args[0] == "export") {
        return Export(context, rest);
    }
    if (args[0] == "import") {
        return Import(context, rest);
    }
    FailUsage("settings: 未知的子命令 " + args[0]);
}
