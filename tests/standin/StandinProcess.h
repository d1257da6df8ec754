#pragma once
// Runs the server stand-in as a child process for tests.

#include <string>
#include <utility>
#include <vector>

struct RunResult
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the stand-in to its end (for --help and bad options); kills it after timeoutMs.
RunResult RunStandinToEnd(const std::vector<std::string>& args, int timeoutMs = 10000);

class StandinProcess
{
public:
    StandinProcess() = default;
    StandinProcess(const StandinProcess&) = delete;
    StandinProcess& operator=(const StandinProcess&) = delete;
    ~StandinProcess();

    // Starts it with --port 0 and the arguments and waits for its listening line. Extra
    // environment entries ("NAME=value") are added; the password variable is cleared first.
    bool Start(const std::vector<std::string>& args, const std::vector<std::string>& env = {});
    int Port() const { return m_port; }
    int Pid() const { return m_pid; }
    // Ends it with SIGTERM and returns its exit status (-1 when it had to be killed).
    int Stop();
    // What it wrote on standard error so far.
    std::string ErrorOutput() const;
    const std::string& StartError() const { return m_startError; }

private:
    int m_pid = -1;
    int m_port = 0;
    std::string m_errFile;
    std::string m_startError;
};

// A fresh empty folder under the system's temporary folder, removed with the object.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

void WriteTextFile(const std::string& path, const std::string& content);
// A loopback port nobody listened on a moment ago (for a peer that must not answer, or a program
// that needs its port named in advance).
int FreeLoopbackPort();
std::string ReadTextFile(const std::string& path);
