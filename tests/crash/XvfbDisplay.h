#pragma once
// An X server of the test's own for the crash tests, which start the real program with xcb:
// whatever starts on its display (an autolaunched bus) ends with it.

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

class CVirtualDisplay
{
public:
    CVirtualDisplay()
    {
        // Servers started at the same moment may race for a number: the loser is started again.
        for (int attempt = 0; attempt < 5 && m_display.empty(); ++attempt) {
            Start();
        }
    }
    ~CVirtualDisplay() { Stop(); }
    CVirtualDisplay(const CVirtualDisplay&) = delete;
    CVirtualDisplay& operator=(const CVirtualDisplay&) = delete;
    const std::string& Name() const { return m_display; }

private:
    void Start()
    {
        int number[2];
        if (pipe(number) != 0) {
            return;
        }
        m_pid = fork();
        if (m_pid == 0) {
            close(number[0]);
            const std::string fd = std::to_string(number[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
                   "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(number[1]);
        std::string text(16, '\0');
        const ssize_t got = m_pid > 0 ? read(number[0], text.data(), text.size() - 1) : -1;
        close(number[0]);
        text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\0')) {
            text.pop_back();
        }
        // A server that lost a race for its number may still say it and then end.
        const bool named = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (named && waitpid(m_pid, nullptr, WNOHANG) == 0 &&
            std::filesystem::exists("/tmp/.X11-unix/X" + text)) {
            m_display = ":" + text;
        } else {
            Stop();
        }
    }

    void Stop()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        m_pid = -1;
    }

    pid_t m_pid = -1;
    std::string m_display;
};
