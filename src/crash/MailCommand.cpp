/*
 * Builds the mail program's argument list, with a body that mentions the memory dump only when
 * there is a core file.
 */
#include "crash/MailCommand.h"

std::vector<std::string> MailCommandArguments(const std::string& reportPath, const std::string& corePath)
{
    std::vector<std::string> arguments{
        "--utf8", "--subject", "Quarrow Server Interface 错误报告", "--body",
        corePath.empty() ? "Quarrow Server Interface 发生了严重错误。附件是错误报告。"
                         : "Quarrow Server Interface 发生了严重错误。附件是错误报告和内存转储。"};
    for (const std::string* path : {&reportPath, &corePath}) {
        // An empty path means no such file, so its --attach pair is left out.
        if (!path->empty()) {
            arguments.insert(arguments.end(), {"--attach", *path});
        }
    }
    return arguments;
}
