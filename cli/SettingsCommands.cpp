// settings get, set, export and import.
#include "Commands.h"
#include "ExportFile.h"
#include "SettingsText.h"
#include "TextForm.h"
#include "local/OptionsFileIo.h"
#include "settings/AdminInterfaceSettings.h"
#include "settings/PortList.h"
#include "settings/SettingsCheck.h"
#include "settings/SettingsTable.h"
#include "settings/WelcomeMessage.h"

#include <iostream>

namespace {

constexpr int kSettingsCommand = 5;
constexpr int kServerPorts = 1;
constexpr int kWelcomeMessage = 16;
constexpr int kAdminPassword = 18;
constexpr int kAdminBindings = 19;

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
std::string StoredForm(int n, std::string_view value)
{
    switch (n) {
    case kServerPorts:
        return NormalisePortList(value).value_or(std::string(value));
    case kWelcomeMessage:
        return NormaliseWelcomeMessage(value);
    case kAdminBindings:
        return NormaliseAdminBindings(value);
    default:
        return std::string(value);
    }
}

int Get(CCliContext& context, const t_args& names)
{
    bool json = false;
    std::vector<int> wanted;
    for (const std::string& name : names) {
        if (name == "--json") {
            json = true;
            continue;
        }
        const int n = FindSetting(name);
        if (n == 0) {
            FailUsage("settings get: 没有名为 \"" + name + "\" 的设置");
        }
        wanted.push_back(n);
    }
    if (wanted.empty()) {
        for (int n = 1; n <= kSettingCount; ++n) {
            wanted.push_back(n);
        }
    }
    const CServerSettings settings = FetchSettings(context);
    for (const int n : wanted) {
        if (json) {
            const bool number = SettingDef(n).kind == SettingKind::Number;
            std::cout << "{\"number\":" << n << ",\"name\":" << JsonString(SettingDef(n).name)
                      << ",\"value\":"
                      << (number ? std::to_string(settings.GetSettingNumber(n))
                                 : JsonString(settings.GetSettingText(n)))
                      << "}\n";
        } else {
            std::cout << n << " " << SettingDef(n).name << " = " << SettingValueText(settings, n) << "\n";
        }
    }
    return kExitOk;
}

int Set(CCliContext& context, const t_args& assignments)
{
    if (assignments.empty()) {
        FailUsage("settings set: 需要 NAME=VALUE");
    }
    std::vector<std::pair<int, std::string>> changes;
    for (const std::string& assignment : assignments) {
        const std::size_t equals = assignment.find('=');
        const int n = equals == std::string::npos ? 0 : FindSetting(assignment.substr(0, equals));
        if (n == 0) {
            FailUsage("settings set: \"" + assignment + "\" 不是 NAME=VALUE (NAME 为设置的名称或编号)");
        }
        if (n == kAdminPassword) {
            FailUsage("settings set: 管理密码不能在命令行上给出");
        }
        changes.emplace_back(n, assignment.substr(equals + 1));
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
    const auto text = ReadWholeFile(args[0]);
    if (!text) {
        FailOperation("无法读取 " + args[0]);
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
