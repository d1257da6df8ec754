// The settings of the servers a window opens beside its own: each keeps its own connection, and
// everything else, with the saved server list and the servers to open at start, is the window's.
#include "OptionsTestSupport.h"
#include "local/Options.h"

#include <gtest/gtest.h>

namespace {

class ServerOptions : public ::testing::Test
{
protected:
    std::filesystem::path file() const { return m_dir.path() / "settings.xml"; }
    COptions open() const { return COptions(file(), m_dir.path() / "key"); }

    TempDir m_dir;
};

t_serverlogin login(std::string name, int port, std::string password = {})
{
    return {std::move(name), "127.0.0.1", port, std::move(password), {}, {}, false};
}

TEST_F(ServerOptions, ConnectionItemsAreTheServersOwnAndNeverSaved)
{
    COptions shared = open();
    shared.SetOptionText(COptions::LastServerAddress, "10.0.0.1");
    shared.SetOptionNumber(COptions::UserSorting, 0x12);
    t_serverlogin other = login("二号", 2121, "geheim");
    other.ssh = "admin@far";
    const auto mine = COptions::ForServer(shared, other);
    EXPECT_EQ(mine->GetOptionText(COptions::LastServerAddress), "127.0.0.1");
    EXPECT_EQ(mine->GetOptionNumber(COptions::LastServerPort), 2121);
    EXPECT_EQ(mine->GetOptionText(COptions::LastServerPassword), "geheim");
    EXPECT_EQ(mine->GetOptionNumber(COptions::AlwaysUseLastServer), 1);
    EXPECT_EQ(mine->GetOptionNumber(COptions::LastServerViaSsh), 1);
    EXPECT_EQ(mine->GetOptionText(COptions::LastServerSshTarget), "admin@far");
    EXPECT_EQ(mine->GetOptionNumber(COptions::UserSorting), 0x12) << "starts sorted as the window's list";

    const std::string before = ReadText(file());
    mine->SetOptionText(COptions::LastServerAddress, "10.9.9.9");
    mine->SetOptionText(COptions::LastServerPassword, "neu");
    mine->SetOptionNumber(COptions::UserSorting, 2);
    EXPECT_EQ(ReadText(file()), before) << "the window's own last server stays as it was";
    EXPECT_EQ(shared.GetOptionText(COptions::LastServerAddress), "10.0.0.1");
    EXPECT_EQ(mine->GetOptionText(COptions::LastServerPassword), "neu");

    // The rest is the window's: read, written (in its batches) and remembered there.
    mine->SetOptionNumber(COptions::NotificationsOff, 4);
    EXPECT_EQ(shared.GetOptionNumber(COptions::NotificationsOff), 4);
    EXPECT_EQ(open().GetOptionNumber(COptions::NotificationsOff), 4);
    {
        COptionsWriteBatch batch(*mine);
        mine->SetOptionNumber(COptions::FilenameDisplay, 1);
        EXPECT_EQ(open().GetOptionNumber(COptions::FilenameDisplay), 0) << "written at the batch's end";
    }
    EXPECT_EQ(open().GetOptionNumber(COptions::FilenameDisplay), 1);
    mine->RememberServer(login("二号", 2121, "geheim"));
    ASSERT_EQ(shared.SavedServers().size(), 1U);
    EXPECT_EQ(mine->SavedServers(), shared.SavedServers());
    EXPECT_EQ(ReadText(file()).find("geheim"), std::string::npos);
}

TEST_F(ServerOptions, TheServersAtStartKeepTheirOrderAndAnUnchangedListIsNotWritten)
{
    {
        COptions options = open();
        for (const char* name : {"a", "b", "c", "d"}) {
            options.RememberServer(login(name, 2000 + name[0]));
        }
        EXPECT_TRUE(options.ServersAtStart().empty()) << "nothing is opened at start unless marked";
        options.SetServersAtStart({login("c", 2000 + 'c'), login("a", 2000 + 'a'), login("d", 2000 + 'd')});
    }
    COptions again = open();
    std::vector<std::string> names;
    for (const t_serverlogin& server : again.ServersAtStart()) {
        names.push_back(server.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"c", "a", "d"}));

    // Reading the marks, and the same marks again at the end, leave the file alone.
    const auto written = std::filesystem::last_write_time(file());
    const std::string before = ReadText(file());
    again.SetServersAtStart(again.ServersAtStart());
    EXPECT_EQ(ReadText(file()), before);
    EXPECT_EQ(std::filesystem::last_write_time(file()), written);

    again.SetServersAtStart({login("b", 2000 + 'b')});
    ASSERT_EQ(open().ServersAtStart().size(), 1U);
    EXPECT_EQ(open().ServersAtStart()[0].name, "b");
    again.SetServersAtStart({});
    EXPECT_TRUE(open().ServersAtStart().empty());
}

TEST_F(ServerOptions, APasswordAScriptWroteInClearIsReadAndSealedWhenTheListIsWritten)
{
    WriteText(file(), "<QuarrowServer><Servers><Server name=\"a\" address=\"127.0.0.1\" port=\"21\" "
                      "start=\"1\">clear-secret</Server></Servers></QuarrowServer>");
    COptions options = open();
    ASSERT_EQ(options.ServersAtStart().size(), 1U);
    EXPECT_EQ(options.ServersAtStart()[0].password, "clear-secret");
    options.SetServersAtStart(options.ServersAtStart());
    EXPECT_NE(ReadText(file()).find("clear-secret"), std::string::npos) << "nothing changed, nothing written";
    options.SetServersAtStart({});
    EXPECT_EQ(ReadText(file()).find("clear-secret"), std::string::npos);
    ASSERT_EQ(open().SavedServers().size(), 1U);
    EXPECT_EQ(open().SavedServers()[0].password, "clear-secret");
}

} // namespace
