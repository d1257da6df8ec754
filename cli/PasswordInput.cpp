/*
 * Obtains the administration password from the first source that has one. ObtainPassword tries
 * them in a fixed order and uses ReadPasswordFile for a named file and PromptPassword for the
 * terminal.
 */
#include "PasswordInput.h"

#include "CliText.h"
#include "InputFiles.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

std::optional<std::string> ReadPasswordFile(const std::string& path, std::string& error)
{
    std::string reason;
    const std::optional<std::string> content = ReadInputFile(path, kMaxPasswordFileBytes, reason);
    if (!content) {
        error = CliText("无法读取密码文件 %1: %2", {path, reason});
        return std::nullopt;
    }
    // Without a line feed, find gives npos and the whole content is the line. "secret\r\n" yields
    // "secret"; an empty file yields an empty password, not an error.
    std::string line = content->substr(0, content->find('\n'));
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

std::optional<std::string> PromptPassword(const std::string& prompt)
{
    const int fd = open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    termios saved{};
    const bool isTerminal = tcgetattr(fd, &saved) == 0;
    if (!isTerminal) {
        close(fd);
        return std::nullopt;
    }
    termios quiet = saved;
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    // ECHONL still shows the final line break while the typed characters stay hidden.
    quiet.c_lflag |= ECHONL;
    const ssize_t shown = write(fd, prompt.data(), prompt.size());
    (void)shown;
    // TCSAFLUSH also discards input typed before the prompt.
    tcsetattr(fd, TCSAFLUSH, &quiet);
    std::string password;
    char c = 0;
    while (read(fd, &c, 1) == 1 && c != '\n') {
        password += c;
    }
    tcsetattr(fd, TCSAFLUSH, &saved);
    close(fd);
    return password;
}

std::optional<std::string> ObtainPassword(const std::string& passwordFile, std::string& error,
                                          const std::optional<std::string>& saved, bool mayAsk)
{
    if (!passwordFile.empty()) {
        // A named file settles it: if it cannot be read, no other source is tried.
        return ReadPasswordFile(passwordFile, error);
    }
    // A variable that is set but empty counts as an empty password.
    if (const char* value = std::getenv(kAdminPasswordEnvVar)) {
        return std::string(value);
    }
    if (saved) {
        return saved;
    }
    if (auto typed = mayAsk ? PromptPassword(CliText("管理密码: ")) : std::nullopt) {
        return typed;
    }
    error = CliText("没有密码: 请用 --password-file 或环境变量 %1 给出", {kAdminPasswordEnvVar});
    return std::nullopt;
}
