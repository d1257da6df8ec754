#include "Confirm.h"

#include "CliContext.h"

#include <fcntl.h>
#include <unistd.h>

bool ConfirmOnTerminal(const std::string& question)
{
    const int fd = open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    if (!isatty(fd)) {
        close(fd);
        return false;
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
    return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
}

void RequireConfirmation(bool yes, const std::string& question)
{
    if (yes || ConfirmOnTerminal(question)) {
        return;
    }
    FailOperation("没有确认, 未发送任何更改 (" + question + " 请在终端上回答, 或加 --yes)");
}
