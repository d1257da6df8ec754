// quarrow-admin: the administration of a Quarrow server from the shell, on the interface's own
// logic and without any window system.
#include "CliContext.h"
#include "Commands.h"
#include "views/ProgramRelease.h"

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <iostream>

namespace {

const char* const kUsage =
    "用法: quarrow-admin [选项] 命令 [参数]\n"
    "\n"
    "选项:\n"
    "  --host HOST            服务器地址 (默认 127.0.0.1)\n"
    "  --port PORT            管理端口 (默认 14147)\n"
    "  --password-file FILE   从文件的第一行读取管理密码\n"
    "                         (否则用环境变量 QUARROW_ADMIN_PASSWORD，或在终端上询问)\n"
    "  --timeout SECONDS      连接和每个回答的时限 (默认 10)\n"
    "  --no-color             不使用颜色\n"
    "  -q, --quiet            不显示连接的信息行 (错误仍然显示)\n"
    "  -h, --help             显示帮助; 命令 --help 显示该命令的帮助\n"
    "  --version              显示版本\n"
    "\n"
    "命令:\n"
    "  status                 在线、脱机或已锁定，会话数，传输的字节\n"
    "  sessions               连接列表\n"
    "  log                    服务器的日志\n"
    "  kick ID...             断开会话\n"
    "  ban ID...              禁止会话的 IP 地址并断开\n"
    "  online                 使服务器联机\n"
    "  offline                使服务器脱机\n"
    "  lock, unlock           锁定或解锁服务器\n"
    "  settings               get、set、export、import 服务器设置\n"
    "  users, groups          list、show、add、remove、passwd、enable、disable 帐户\n"
    "  accounts               export、import 全部帐户\n"
    "  gencert                生成私钥和自签名证书\n"
    "\n"
    "退出码: 0 成功，1 服务器拒绝或操作失败，2 用法错误，3 连接或登录失败。\n";

struct t_parsed
{
    t_globaloptions options;
    std::string command;
    t_args args;
    bool help = false;
    bool version = false;
};

unsigned ReadPort(const std::string& text)
{
    std::size_t used = 0;
    long port = 0;
    try {
        port = std::stol(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || port < 1 || port > 65535) {
        FailUsage("--port 必须在 1 - 65535 之间: " + text);
    }
    return static_cast<unsigned>(port);
}

t_parsed ParseCommandLine(int argc, char** argv)
{
    t_parsed parsed;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--host" && hasValue) {
            parsed.options.host = argv[++i];
        } else if (arg == "--port" && hasValue) {
            parsed.options.port = ReadPort(argv[++i]);
        } else if (arg == "--password-file" && hasValue) {
            parsed.options.passwordFile = argv[++i];
        } else if (arg == "--timeout" && hasValue) {
            try {
                parsed.options.timeoutMs = static_cast<int>(std::stod(argv[++i]) * 1000);
            } catch (const std::exception&) {
                FailUsage("--timeout 需要秒数");
            }
            if (parsed.options.timeoutMs <= 0) {
                FailUsage("--timeout 需要正的秒数");
            }
        } else if (arg == "--no-color") {
            parsed.options.color = false;
        } else if (arg == "-q" || arg == "--quiet") {
            parsed.options.quiet = true;
        } else if (arg == "-h" || arg == "--help") {
            parsed.help = true;
        } else if (arg == "--version") {
            parsed.version = true;
        } else if (arg == "--password") {
            FailUsage("密码不能在命令行上给出: 请用 --password-file 或环境变量 QUARROW_ADMIN_PASSWORD");
        } else if (!arg.empty() && arg[0] == '-') {
            FailUsage("未知选项 " + arg);
        } else {
            break;
        }
    }
    if (i < argc) {
        parsed.command = argv[i++];
    }
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--no-color") {
            parsed.options.color = false;
        }
        if (arg == "-h" || arg == "--help") {
            parsed.help = true;
        } else {
            parsed.args.push_back(arg);
        }
    }
    return parsed;
}

int Run(const t_parsed& parsed)
{
    CCliContext context(parsed.options);
    const std::string& c = parsed.command;
    if (c == "status") {
        return RunStatus(context, parsed.args);
    }
    if (c == "online" || c == "offline" || c == "lock" || c == "unlock") {
        return RunStateChange(context, c, parsed.args);
    }
    if (c == "sessions") {
        return RunSessions(context, parsed.args);
    }
    if (c == "log") {
        return RunLog(context, parsed.args);
    }
    if (c == "kick" || c == "ban") {
        return RunUserControl(context, c, parsed.args);
    }
    if (c == "settings") {
        return RunSettings(context, parsed.args);
    }
    if (c == "users" || c == "groups" || c == "accounts") {
        return RunAccounts(context, c, parsed.args);
    }
    if (c == "gencert") {
        return RunGenCert(parsed.args);
    }
    FailUsage("未知命令 " + c);
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    std::signal(SIGPIPE, SIG_IGN);
    try {
        const t_parsed parsed = ParseCommandLine(argc, argv);
        if (parsed.version) {
            std::cout << "quarrow-admin " << kReleaseVersion << "\n";
            return kExitOk;
        }
        if (parsed.help || parsed.command.empty()) {
            const std::string help = parsed.command.empty() ? std::string() : CommandHelp(parsed.command);
            if (!parsed.help) {
                std::cerr << kUsage;
                return kExitUsage;
            }
            std::cout << (help.empty() ? kUsage : help);
            return kExitOk;
        }
        return Run(parsed);
    } catch (const CliFailure& failure) {
        std::cerr << "quarrow-admin: " << failure.message << "\n";
        if (failure.code == kExitUsage) {
            std::cerr << "请用 quarrow-admin --help 查看用法。\n";
        }
        return failure.code;
    }
}
