// quarrow-admin: the administration of a Quarrow server from the shell, on the interface's own
// logic and without any window system.
#include "CommandLine.h"
#include "TerminalText.h"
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
    "  --server NAME          连接到界面中已保存的这个名称的服务器 (地址、端口和密码)\n"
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
        return RunCommand(parsed);
    } catch (const CliFailure& failure) {
        std::cerr << "quarrow-admin: " << ForStderr(failure.message) << "\n";
        if (failure.code == kExitUsage) {
            std::cerr << "请用 quarrow-admin --help 查看用法。\n";
        }
        return failure.code;
    }
}
