// quarrow-admin: the administration of a Quarrow server from the shell, on the interface's own
// logic and without any window system.
#include "CommandLine.h"
#include "TerminalText.h"
#include "platform/Translate.h"
#include "views/ProgramRelease.h"

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>

namespace {

// One line of the usage: what to type, and what it does (its further lines indented under it).
struct t_usageRow
{
    // Printed as it stands and never translated; its length in bytes decides the padding in
    // AppendRows.
    const char* synopsis;
    // Holds the text in its source form. AppendRows passes it to Translate each time the usage is
    // built, so the table can be initialised before main has chosen the language.
    t_translatable description;
};

// Rows print in this order. The table feeds only the usage text and is not visible outside this
// source, so an entry here does not make ParseCommandLine accept an option. A '\n' in a
// description starts a further line, which AppendRows indents.
const t_usageRow kOptions[] = {
    {"--host HOST", TranslatableText("quarrow-admin usage", "服务器地址 (默认 127.0.0.1)")},
    {"--port PORT", TranslatableText("quarrow-admin usage", "管理端口 (默认 14147)")},
    {"--ssh [USER@]HOST[:PORT]",
     TranslatableText("quarrow-admin usage", "通过 SSH 隧道连接 (OpenSSH 的 ssh); --host 和 --port 则是\nSSH "
                                             "主机所见的管理端口 (默认 127.0.0.1:14147)")},
    {"--ssh-identity FILE", TranslatableText("quarrow-admin usage", "SSH 的私钥文件 (ssh -i)")},
    {"--server NAME",
     TranslatableText("quarrow-admin usage", "连接到界面中已保存的这个名称的服务器 (地址、端口和密码)")},
    {"--password-file FILE",
     TranslatableText("quarrow-admin usage",
                      "从文件的第一行读取管理密码\n(否则用环境变量 QUARROW_ADMIN_PASSWORD，或在终端上询问)")},
    {"--timeout SECONDS", TranslatableText("quarrow-admin usage", "连接和每个回答的时限 (默认 10)")},
    {"--no-color", TranslatableText("quarrow-admin usage", "不使用颜色")},
    {"-q, --quiet", TranslatableText("quarrow-admin usage", "不显示连接的信息行 (错误仍然显示)")},
    {"-h, --help", TranslatableText("quarrow-admin usage", "显示帮助; 命令 --help 显示该命令的帮助")},
    {"--version", TranslatableText("quarrow-admin usage", "显示版本")},
};

// Also text only: RunCommand decides which commands exist, so the two have to be kept in step by
// hand.
const t_usageRow kCommands[] = {
    {"status", TranslatableText("quarrow-admin usage", "在线、脱机或已锁定，会话数，传输的字节")},
    {"sessions", TranslatableText("quarrow-admin usage", "连接列表")},
    {"log", TranslatableText("quarrow-admin usage", "服务器的日志")},
    {"kick ID...", TranslatableText("quarrow-admin usage", "断开会话")},
    {"ban ID...", TranslatableText("quarrow-admin usage", "禁止会话的 IP 地址并断开")},
    {"online", TranslatableText("quarrow-admin usage", "使服务器联机")},
    {"offline", TranslatableText("quarrow-admin usage", "使服务器脱机")},
    {"lock, unlock", TranslatableText("quarrow-admin usage", "锁定或解锁服务器")},
    {"settings", TranslatableText("quarrow-admin usage", "get、set、export、import 服务器设置")},
    {"users, groups",
     TranslatableText("quarrow-admin usage", "list、show、add、remove、passwd、enable、disable 帐户")},
    {"accounts", TranslatableText("quarrow-admin usage", "export、import 全部帐户")},
    {"gencert", TranslatableText("quarrow-admin usage", "生成私钥和自签名证书")},
    {"metrics", TranslatableText("quarrow-admin usage", "以 Prometheus 格式提供服务器的指标 (HTTP)")},
};

// Appends the rows of the half-open range [begin, end) to what the usage already holds; an empty
// range adds nothing.
void AppendRows(std::string& usage, const t_usageRow* begin, const t_usageRow* end)
{
    // Width of the synopsis and its padding, not counting the two leading blanks, so descriptions
    // normally start after 25 characters.
    constexpr std::size_t kColumn = 23;
    for (const t_usageRow* row = begin; row != end; ++row) {
        const std::string synopsis = row->synopsis;
        // The min keeps the unsigned subtraction from wrapping and leaves at least one blank.
        // "--host HOST" has 11 characters and gets 12 blanks; "--ssh [USER@]HOST[:PORT]" has 24,
        // gets one, and its description starts two places further right.
        usage += "  " + synopsis + std::string(kColumn - std::min(kColumn - 1, synopsis.size()), ' ');
        std::string description = Translate(row->description);
        // Works on the translated text, so a translation may break its lines in other places than
        // the source does. The search resumes just past the newline it found; the inserted blanks
        // contain none, so the loop ends.
        for (std::size_t newline = description.find('\n'); newline != std::string::npos;
             newline = description.find('\n', newline + 1)) {
            description.insert(newline + 1, std::string(kColumn + 2, ' '));
        }
        usage += description + "\n";
    }
}

// Translates afresh on every call, so the language must be set before it runs.
std::string Usage()
{
    std::string usage = Translate("quarrow-admin usage", "用法: quarrow-admin [选项] 命令 [参数]") + "\n\n" +
                        Translate("quarrow-admin usage", "选项:") + "\n";
    AppendRows(usage, std::begin(kOptions), std::end(kOptions));
    usage += "\n" + Translate("quarrow-admin usage", "命令:") + "\n";
    AppendRows(usage, std::begin(kCommands), std::end(kCommands));
    return usage + "\n" +
           Translate("quarrow-admin usage",
                     "退出码: 0 成功，1 服务器拒绝或操作失败，2 用法错误，3 连接或登录失败。") +
           "\n";
}

} // namespace

// Turns the outcome into the exit status: RunCommand's result, or the code carried by a
// CliFailure. Other exception types are not caught here.
int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    // Has to precede the first Translate, which may come from the help, the usage or the error
    // path below.
    SetTextLanguage(TextLanguageFromEnvironment());
    // With the signal ignored, writing to a closed pipe or socket returns an error to the caller
    // instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        const t_parsed parsed = ParseCommandLine(argc, argv);
        // Tested first, so the version wins when help is requested too.
        if (parsed.version) {
            std::cout << "quarrow-admin " << kReleaseVersion << "\n";
            return kExitOk;
        }
        if (parsed.help || parsed.command.empty()) {
            const std::string help = parsed.command.empty() ? std::string() : CommandHelp(parsed.command);
            // Reached without --help only when no command was given. That counts as a usage error,
            // so the text goes to stderr and stdout stays empty for a calling script.
            if (!parsed.help) {
                std::cerr << Usage();
                return kExitUsage;
            }
            // The general usage serves both a plain --help and a command for which CommandHelp
            // returns nothing.
            std::cout << (help.empty() ? Usage() : help);
            return kExitOk;
        }
        return RunCommand(parsed);
    } catch (const CliFailure& failure) {
        std::cerr << "quarrow-admin: " << ForStderr(failure.message) << "\n";
        // The pointer to --help follows only usage errors; for a refused login or a failed
        // operation it would not help.
        if (failure.code == kExitUsage) {
            std::cerr << Translate("quarrow-admin", "请用 quarrow-admin --help 查看用法。") << "\n";
        }
        return failure.code;
    }
}
