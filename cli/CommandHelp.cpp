// The help text of each command.
#include "CliText.h"
#include "Commands.h"

#include <map>

namespace {

// What to type (the first line after "用法: ", further lines indented under it; the same in every
// language) and what the command does.
struct t_commandhelp
{
    // Printed exactly as written, so it must bring its own line ends. The last line needs one as
    // well, because CommandHelp appends the description directly behind it.
    const char* usage;
    // May be left as {}, as users and groups do; CommandHelp then prints the usage alone.
    // Otherwise it holds the Chinese text with its translation context, not a finished
    // translation.
    t_translatable description;
};

} // namespace

// Looks the command up by its exact, case-sensitive name and joins three parts: the translated
// label, the untranslated usage and the translated description. For "lock" that is the label,
// "quarrow-admin lock" with its line end, and the sentence about refusing new connections.
std::string CommandHelp(const std::string& command)
{
    // Built once, at the first call, and reused. It stores only source texts, so translation
    // happens on each call. The keys must match the words RunCommand compares against; the two
    // lists are separate, so a new command has to be added to both. Commands that share one
    // handler, such as lock and unlock, still need an entry each. The completion command has no
    // entry here, which keeps it out of the help.
    static const std::map<std::string, t_commandhelp> kHelp = {
        {"status",
         {"quarrow-admin status [--json] [--sample SECONDS]\n",
          TranslatableText("quarrow-admin help",
                           "服务器的状态 (在线、脱机、已锁定、正在脱机) 和会话数; 给出 --sample 时还有\n"
                           "在这段取样时间内接收和发送的字节数。\n")}},
        {"sessions",
         {"quarrow-admin sessions [--json] [--sample SECONDS | --watch]\n",
          TranslatableText(
              "quarrow-admin help",
              "连接列表: ID、帐户、IP、传输、进度、速度、剩余时间。--json 每个会话一行 JSON;\n"
              "速度和剩余时间要在一段时间内测量: --sample 先测量这么多秒 (否则为空, JSON 中为 null);\n"
              "--watch 每秒刷新，直到被中断。\n")}},
        {"log",
         {"quarrow-admin log [--follow] [--seconds N] [--json] [--no-color]\n",
          TranslatableText("quarrow-admin help",
                           "服务器在这段时间 (默认 3 秒，--follow 则直到被中断) 内发送的日志行。\n"
                           "在终端上按界面的颜色显示 (错误红色，2 类深蓝，3 类绿色)。\n")}},
        {"kick",
         {"quarrow-admin kick ID...\n",
          TranslatableText("quarrow-admin help", "断开给出 ID 的会话; 没有这个 ID 的会话时失败。\n")}},
        {"ban",
         {"quarrow-admin ban ID...\n",
          TranslatableText("quarrow-admin help", "把会话的 IP 地址加入服务器的禁止列表，并断开它。\n")}},
        {"online",
         {"quarrow-admin online\n",
          TranslatableText("quarrow-admin help", "使服务器联机 (保持锁定状态不变)。\n")}},
        {"offline",
         {"quarrow-admin offline [--now | --when-idle | --after-transfers]\n",
          TranslatableText(
              "quarrow-admin help",
              "使服务器脱机: 立即 (默认，断开所有会话)、在没有用户之后、或在当前传输结束之后。\n")}},
        {"metrics",
         {"quarrow-admin metrics [--config FILE] [--listen ADDRESS:PORT] [--allow-remote]\n",
          TranslatableText(
              "quarrow-admin help",
              "以 Prometheus 的文本格式在 http://ADDRESS:PORT/metrics 上提供服务器的指标 (默认\n"
              "127.0.0.1:9851)，直到被中断。FILE 列出各个服务器及其密码的来源 (见 man quarrow-admin);\n"
              "没有 FILE 时为全局选项给出的一个服务器。非本机回环地址需要 --allow-remote: 端点没有\n"
              "身份验证。\n")}},
        {"lock",
         {"quarrow-admin lock\n",
          TranslatableText("quarrow-admin help", "锁定服务器: 不允许任何新的连接。\n")}},
        {"unlock", {"quarrow-admin unlock\n", TranslatableText("quarrow-admin help", "解锁服务器。\n")}},
        {"settings",
         {"quarrow-admin settings get [--json] [NAME|NUMBER]...\n"
          "       quarrow-admin settings set NAME=VALUE...\n"
          "       quarrow-admin settings export FILE|-\n"
          "       quarrow-admin settings import [--yes] FILE\n"
          "       quarrow-admin settings passwd [--password-file F | --remove [--yes]]\n"
          "       quarrow-admin settings ssl-key-passwd [--password-file F | --remove [--yes]]\n",
          TranslatableText(
              "quarrow-admin help",
              "NAME 为设置的名称 (不分大小写) 或编号 1 - 60。发送之前按设置页面的规则检查。\n"
              "管理密码和私钥的密码是机密: 不能在命令行或导入文件中给出, 列出和导出时写作 \"*\"\n"
              "(导入 \"*\" 保留服务器上的值); 用 passwd 和 ssl-key-passwd 从文件的第一行或终端读取。\n"
              "import 先列出将更改的设置; 更改管理接口的端口或地址需要确认 (终端上回答, 或 --yes)。\n")}},
        {"users",
         {"quarrow-admin users list [--json]\n"
          "       quarrow-admin users show NAME [--json]\n"
          "       quarrow-admin users add NAME [--group G] [--password-file F] [--home PATH]\n"
          "       quarrow-admin users remove NAME\n"
          "       quarrow-admin users passwd NAME [--password-file F]\n"
          "       quarrow-admin users enable|disable NAME\n",
          {}}},
        {"groups",
         {"quarrow-admin groups list [--json]\n"
          "       quarrow-admin groups show NAME [--json]\n"
          "       quarrow-admin groups add NAME\n"
          "       quarrow-admin groups remove NAME [--delete-users | --move-users-to GROUP]\n"
          "       quarrow-admin groups enable|disable NAME\n",
          {}}},
        {"accounts",
         {"quarrow-admin accounts export FILE|-\n"
          "       quarrow-admin accounts import [--yes] FILE\n",
          TranslatableText("quarrow-admin help",
                           "全部组和用户，以可读的文本形式; 导入后服务器的帐户与文件完全相同。\n"
                           "import 先列出将添加、删除和更改的帐户; 删除帐户或更改密码需要确认 (终端上回答, "
                           "或 --yes)。\n")}},
        {"gencert",
         {"quarrow-admin gencert --file FILE [--bits 1024|2048|4096] [--country CC]\n"
          "       [--state S] [--locality L] [--organisation O] [--unit U]\n"
          "       [--common-name HOST] [--email E]\n",
          TranslatableText("quarrow-admin help",
                           "生成 RSA 私钥和自签名证书，写入一个 PEM 文件 (默认 2048 位)。\n")}},
    };
    // find leaves the table unchanged for an unknown name, whereas operator[] would insert an
    // entry and is not available on a const map.
    const auto found = kHelp.find(command);
    if (found == kHelp.end()) {
        // An empty result is how a caller tells an unknown command from one without a description,
        // which still returns its label and usage.
        return {};
    }
    // The reference stays valid because the map is static and is not changed after it is built.
    const t_commandhelp& help = found->second;
    // Only the label passes through CliText. The usage is appended raw, so option names stay the
    // same in every language and are not subject to placeholder filling. The chinese member is
    // tested first so that Translate is not called for an entry without a description.
    return CliText("用法: ") + help.usage +
           (help.description.chinese ? Translate(help.description) : std::string());
}
