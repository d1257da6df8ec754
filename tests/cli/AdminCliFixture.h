#pragma once
// quarrow-admin against a stand-in started for each test, with the administration password in a
// file the tool reads.

#include "cli/CliRun.h"
#include "standin/StandinProcess.h"

#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

class AdminCli : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WriteTextFile(PasswordFile(), "admin-secret\n");
        ASSERT_TRUE(m_standin.Start({"--password-file", PasswordFile(), "--no-state-file", "--seed", "7",
                                     "--sessions-per-second", "20", "--session-seconds", "600",
                                     "--max-sessions", "6", "--log-lines-per-second", "20"}))
            << m_standin.StartError();
    }

    std::string PasswordFile() const { return m_folder.File("password"); }
    std::string File(const std::string& name) const { return m_folder.File(name); }

    CliResult Admin(std::vector<std::string> args) { return AdminAs(PasswordFile(), std::move(args)); }

    // Logs on with the password in another file (the stand-in rewrites its own file when the
    // password changes).
    CliResult AdminAs(const std::string& passwordFile, std::vector<std::string> args)
    {
        std::vector<std::string> all = {
            "-q",        "--port", std::to_string(m_standin.Port()), "--password-file", passwordFile,
            "--timeout", "5"};
        all.insert(all.end(), args.begin(), args.end());
        return RunCli(all);
    }

    // Whether the stand-in lets this password log on.
    bool LogsOnWith(const std::string& password)
    {
        const std::string file = File("trial-password");
        WriteTextFile(file, password + "\n");
        return AdminAs(file, {"status", "--sample", "0"}).exitCode == 0;
    }

    // The ID of a listed session, once the stand-in has some.
    std::string SomeSessionId()
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const CliResult listed = Admin({"sessions", "--json"});
            std::smatch match;
            if (std::regex_search(listed.out, match, std::regex("\\{\"id\":([0-9]+),"))) {
                return match[1];
            }
            usleep(50000);
        }
        return {};
    }

    // `sessions --json` once a session is transferring and has some bytes done; empty when none
    // does within seconds.
    std::string SessionsOnceTransferring()
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const CliResult listed = Admin({"sessions", "--json"});
            if (std::regex_search(listed.out, std::regex("\"mode\":[1-9],[^}]*\"offset\":[1-9]"))) {
                return listed.out;
            }
            usleep(50000);
        }
        return {};
    }

    TempFolder m_folder;
    StandinProcess m_standin;
};
