// settings get, set, export, import, passwd and ssl-key-passwd.
#include "CliText.h"
#include "Commands.h"
#include "Confirm.h"
#include "ExportFile.h"
#include "InputFiles.h"
#include "PasswordInput.h"
#include "SettingsText.h"
#include "TextForm.h"
#include "settings/AdminInterfaceSettings.h"
#include "settings/PortList.h"
#include "settings/SettingSecrets.h"
#include "settings/SettingsCheck.h"
#include "settings/SettingsDiff.h"
#include "settings/SettingsTable.h"
#include "settings/WelcomeMessage.h"

#include <algorithm>
#include <iostream>

namespace {

constexpr AdminMessageId kSettingsCommand = AdminMessageId::Settings;

// Every command that changes settings starts from this block, because the server is sent a whole
// block and not single values. FailOperation must not return: the settings after it would be
// unparsed.
CServerSettings FetchSettings(CCliContext& context)
{
    context.Send(kSettingsCommand);
    const t_servermessage reply = context.AwaitReply(kSettingsCommand);
    CServerSettings settings;
    // A reply of one byte or none is no settings block and is refused before parsing.
    if (reply.payload.size() <= 1 ||
        !settings.ParseSettingsBlock(reply.payload.data(), reply.payload.size())) {
        FailOperation(CliText("协议错误: 无效的数据"));
    }
    return settings;
}

// Sends the settings with setting 18 as the edit asks, "*" (keep) unless a command changes the
// password on purpose: the server takes an empty text as "remove the password".
void SendSettings(CCliContext& context, CServerSettings settings, const t_adminpasswordedit& password = {})
{
    // Applied before the check and the build, so that both see the password text that will be
    // sent. The settings are taken by value, so the caller's copy keeps its own.
    ApplyAdminPasswordEdit(settings, password);
    if (const auto fault = CheckServerSettings(settings)) {
        FailOperation(std::string(SettingDef(fault->setting).name) + ": " + fault->message);
    }
    // An empty result means that the settings do not fit the block's form; BuildProblem then gives
    // the reason.
    const auto block = settings.BuildSettingsBlock();
    if (!block) {
        FailOperation(CliText("无法发送设置: %1", {settings.BuildProblem()}));
    }
    context.Send(kSettingsCommand, *block);
    const t_servermessage reply = context.AwaitReply(kSettingsCommand);
    // Success is exactly one zero byte; a longer reply or another value counts as a refusal.
    if (reply.payload.size() != 1 || reply.payload[0] != 0) {
        FailOperation(CliText("无法更改设置"));
    }
    // Notices go to stderr, so stdout carries nothing but requested data.
    std::cerr << CliText("成功发送设置") << "\n";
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
        // A port list that cannot be normalised is passed on as typed, so the check in
        // SendSettings judges what the user wrote.
        return NormalisePortList(value).value_or(std::string(value));
    case Setting::WelcomeMessage:
        return NormaliseWelcomeMessage(value);
    case Setting::AdminIpBindings:
        return NormaliseAdminBindings(value);
    default:
        return std::string(value);
    }
}

// Options and names may come in any order. Names are all resolved before the fetch, so a misspelt
// one fails without a request. Settings print in the order asked for, and one named twice prints
// twice.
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
            FailUsage(CliText("settings get: 没有名为 \"%1\" 的设置", {name}));
        }
        wanted.push_back(*n);
    }
    // No names, or --json alone, means the whole table of settings.
    if (wanted.empty()) {
        wanted.assign(kAllSettings.begin(), kAllSettings.end());
    }
    const CServerSettings settings = FetchSettings(context);
    for (const Setting n : wanted) {
        if (json) {
            // Numbers are written bare in JSON and texts quoted. A secret text shows kKeptSecret,
            // as SettingValueText does in the plain form.
            const bool number = SettingDef(n).kind == SettingKind::Number;
            std::cout << "{\"number\":" << ToNumber(n) << ",\"name\":" << JsonString(SettingDef(n).name)
                      << ",\"value\":"
                      << (number ? std::to_string(settings.GetSettingNumber(n))
                                 : JsonString(IsSecretSetting(n) ? std::string(kKeptSecret)
                                                                 : settings.GetSettingText(n)))
                      << "}\n";
        } else {
            std::cout << ToNumber(n) << " " << SettingDef(n).name << " = " << SettingValueText(settings, n)
                      << "\n";
        }
    }
    return kExitOk;
}

// Runs in two passes: the first reads all assignments without the server, the second applies them
// to fetched settings. One bad value ends the command before anything is sent, so the changes go
// out together or not at all.
int Set(CCliContext& context, const t_args& assignments)
{
    if (assignments.empty()) {
        FailUsage(CliText("settings set: 需要 NAME=VALUE"));
    }
    std::vector<std::pair<Setting, std::string>> changes;
    for (const std::string& assignment : assignments) {
        const std::size_t equals = assignment.find('=');
        // The first equals sign splits the argument, so "NAME=a=b" sets the value "a=b", and
        // "NAME=" gives an empty value.
        const auto n = equals == std::string::npos ? std::nullopt : FindSetting(assignment.substr(0, equals));
        if (!n) {
            FailUsage(
                CliText("settings set: \"%1\" 不是 NAME=VALUE (NAME 为设置的名称或编号)", {assignment}));
        }
        if (IsSecretSetting(*n)) {
            FailUsage(
                CliText("settings set: %1 是机密, 不能在命令行上给出 (ps 和 shell 的历史会留下它): 请用 "
                        "quarrow-admin %2",
                        {SettingDef(*n).name, SecretCommandFor(*n)}));
        }
        changes.emplace_back(*n, assignment.substr(equals + 1));
    }
    CServerSettings settings = FetchSettings(context);
    // Applied in the order given: when a setting is named twice, the later value wins.
    for (const auto& [n, value] : changes) {
        std::string error;
        if (!SetSettingFromText(settings, n, StoredForm(n, value), error)) {
            FailUsage("settings set: " + error);
        }
    }
    SendSettings(context, settings);
    return kExitOk;
}

// The file name is checked before the fetch. The text comes from WriteSettingsText, so secrets
// leave as "*" and the file can be passed to Import.
int Export(CCliContext& context, const t_args& args)
{
    if (args.size() != 1) {
        FailUsage(CliText("settings export: 需要一个文件名 (- 为标准输出)"));
    }
    const std::string text = WriteSettingsText(FetchSettings(context), Origin(context));
    WriteExportFile(args[0], text);
    return kExitOk;
}

// The arguments are taken by value because --yes is cut out of them, wherever it stands, leaving
// just the file name. A second --yes stays and counts as an extra argument, which is refused.
int Import(CCliContext& context, t_args args)
{
    const auto yesAt = std::find(args.begin(), args.end(), "--yes");
    const bool yes = yesAt != args.end();
    if (yes) {
        args.erase(yesAt);
    }
    if (args.size() != 1) {
        FailUsage(CliText("settings import: 需要一个文件名"));
    }
    std::string reason;
    const auto text = ReadInputFile(args[0], kMaxImportFileBytes, reason);
    if (!text) {
        FailOperation(CliText("无法读取 %1: %2", {args[0], reason}));
    }
    // Check the file before connecting, so that a bad file costs no login.
    CServerSettings probe;
    std::string error;
    if (!ReadSettingsText(*text, probe, error)) {
        FailOperation(args[0] + ": " + error);
    }
    // The fetched state is kept beside the edited copy: the diff and the "old -> new" lines need
    // both. Settings that the file leaves out take their value from this state, not from the
    // probe.
    const CServerSettings before = FetchSettings(context);
    CServerSettings settings = before;
    ReadSettingsText(*text, settings, error);
    const t_settingsdiff diff = DiffSettings(before, settings);
    // With nothing to change, no block is sent and the command still succeeds.
    if (diff.Empty()) {
        std::cerr << CliText("没有更改, 未发送设置") << "\n";
        return kExitOk;
    }
    std::cerr << CliText("导入将更改:") << "\n";
    for (const Setting n : diff.changed) {
        // SettingValueText masks secrets, so this listing cannot print one.
        std::cerr << "  " << ToNumber(n) << " " << SettingDef(n).name << ": " << SettingValueText(before, n)
                  << " -> " << SettingValueText(settings, n) << "\n";
    }
    if (diff.downloadRulesChanged) {
        std::cerr << "  " << CliText("下载速度限制规则") << "\n";
    }
    if (diff.uploadRulesChanged) {
        std::cerr << "  " << CliText("上传速度限制规则") << "\n";
    }
    // Asked after the list of changes is printed, so the user can see what the answer applies to.
    // --yes answers in advance.
    if (diff.NeedsConfirmation()) {
        RequireConfirmation(yes, CliText("导入会更改管理接口的端口或地址, 可能使你无法再连接。继续吗?"));
    }
    SendSettings(context, settings);
    return kExitOk;
}

// The options shared by passwd and ssl-key-passwd. An empty passwordFile means that none was
// given, and NewSecret then prompts.
struct t_secretargs
{
    std::string passwordFile;
    bool remove = false;
    bool yes = false;
};

t_secretargs ReadSecretArgs(const std::string& what, const t_args& args)
{
    t_secretargs out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // The option needs a following argument, which the increment consumes. As the last word it
        // falls through to the unknown-argument failure.
        if (args[i] == "--password-file" && i + 1 < args.size()) {
            out.passwordFile = args[++i];
        } else if (args[i] == "--remove") {
            out.remove = true;
        } else if (args[i] == "--yes") {
            out.yes = true;
        } else {
            FailUsage(CliText("%1: 未知参数 %2", {what, args[i]}));
        }
    }
    // Tested after the loop, so the two options conflict in either order.
    if (out.remove && !out.passwordFile.empty()) {
        FailUsage(CliText("%1: --remove 与 --password-file 不能同时给出", {what}));
    }
    return out;
}

// A new secret from the file's first line, or typed twice on the terminal.
std::string NewSecret(const std::string& what, const std::string& passwordFile, const std::string& prompt)
{
    std::string error;
    // A file is read once and not confirmed; the second entry guards against typing errors alone.
    if (!passwordFile.empty()) {
        const auto read = ReadPasswordFile(passwordFile, error);
        if (!read) {
            FailUsage(what + ": " + error);
        }
        return *read;
    }
    const auto typed = PromptPassword(prompt + ": ");
    // An empty optional means there is no terminal to ask on. It differs from an empty entry,
    // which is passed on to the caller.
    if (!typed) {
        FailUsage(CliText("%1: 没有终端: 请用 --password-file 给出", {what}));
    }
    // Compares optionals, so a second prompt that yields nothing also counts as a mismatch.
    if (PromptPassword(CliText("再输入一次: ")) != typed) {
        FailUsage(CliText("%1: 两次输入的不一致", {what}));
    }
    return *typed;
}

// The new password is read, checked and, where needed, confirmed before the first request, so a
// wrong entry or a refusal costs no exchange with the server.
int AdminPassword(CCliContext& context, const t_args& args)
{
    const t_secretargs a = ReadSecretArgs("settings passwd", args);
    t_adminpasswordedit edit{AdminPasswordChange::Remove, {}};
    if (!a.remove) {
        edit = AdminPasswordEdit(true, NewSecret("settings passwd", a.passwordFile, CliText("新的管理密码")));
        // Anything but Set here means the entry was empty. Removal has to be asked for with
        // --remove, so an empty file or a bare Enter cannot cause it.
        if (edit.change != AdminPasswordChange::Set) {
            FailUsage(CliText("settings passwd: 密码为空; 要删除管理密码请用 --remove"));
        }
        // The same text is passed as password and repetition because NewSecret has already
        // compared typed entries; the length is what remains to be tested.
        if (CheckAdminPassword(true, edit.password, edit.password) == AdminPasswordCheck::TooShort) {
            FailUsage(CliText("settings passwd: 管理密码至少需要为 6 个字符。"));
        }
    }
    if (AdminPasswordEditNeedsConfirmation(edit)) {
        RequireConfirmation(a.yes, CliText("确实要删除管理密码吗？删除后登录管理接口将不再需要密码。"));
    }
    SendSettings(context, FetchSettings(context), edit);
    return kExitOk;
}

// Unlike the admin password, this secret is an ordinary text setting: it is written into the
// fetched settings and sent without a password edit, which leaves the admin password as it is.
int KeyPassword(CCliContext& context, const t_args& args)
{
    const t_secretargs a = ReadSecretArgs("settings ssl-key-passwd", args);
    const std::string phrase =
        a.remove ? std::string()
                 : NewSecret("settings ssl-key-passwd", a.passwordFile, CliText("私钥的新密码"));
    if (a.remove) {
        // Confirmed before the fetch, so a refusal leaves the server untouched.
        RequireConfirmation(a.yes, CliText("确实要删除私钥的密码吗?"));
    }
    CServerSettings settings = FetchSettings(context);
    settings.SetSettingText(Setting::SslKeyPassword, phrase);
    SendSettings(context, settings);
    return kExitOk;
}

} // namespace

// The first argument picks the subcommand and the rest go to its handler, which returns the exit
// code. The function ends in FailUsage, so that call must not return.
int RunSettings(CCliContext& context, const t_args& args)
{
    if (args.empty()) {
        FailUsage(CliText("settings: 需要 get、set、export、import、passwd 或 ssl-key-passwd"));
    }
    const t_args rest(args.begin() + 1, args.end());
    if (args[0] == "get") {
        return Get(context, rest);
    }
    // Comes after the get branch because Get reads --json itself; the other subcommands have no
    // JSON form.
    RefuseJson("settings " + args[0], rest);
    if (args[0] == "set") {
        return Set(context, rest);
    }
    if (args[0] == "export") {
        return Export(context, rest);
    }
    if (args[0] == "import") {
        return Import(context, rest);
    }
    if (args[0] == "passwd") {
        return AdminPassword(context, rest);
    }
    if (args[0] == "ssl-key-passwd") {
        return KeyPassword(context, rest);
    }
    FailUsage(CliText("settings: 未知的子命令 %1", {args[0]}));
}
