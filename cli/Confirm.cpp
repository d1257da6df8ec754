/*
 * Asks a yes/no question on the controlling terminal instead of stdin, so redirected input cannot
 * answer it. RequireConfirmation throws on refusal or without a terminal, so it must run before
 * any change is sent.
 */
#include "Confirm.h"

#include "CliContext.h"
#include "CliText.h"

#include <fcntl.h>
#include <unistd.h>

std::optional<bool> ConfirmOnTerminal(const std::string& question)
{
    const int fd = open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    if (!isatty(fd)) {
        close(fd);
        return std::nullopt;
    }
    const std::string prompt = question + " [y/N] ";
    const ssize_t shown = write(fd, prompt.data(), prompt.size());
    (void)shown;
    std::string answer;
    char c = 0;
    while (read(fd, &c, 1) == 1 && c != '\n') {
        answer += c;
    }
    close(fd);
    // Only the first character counts: "yes" agrees, while a bare Enter or end of input declines.
    return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
}

void RequireConfirmation(bool yes, const std::string& question)
{
    if (yes) {
        return;
    }
    const std::optional<bool> answer = ConfirmOnTerminal(question);
    if (!answer) {
        FailOperation(CliText("需要确认, 未发送任何更改: %1 (在终端上运行以回答, 或加 --yes)", {question}));
    }
    if (!*answer) {
        FailOperation(CliText("已取消, 未发送任何更改"));
    }
}
