// quarrow-admin writes only what the administrator asked for: the administration password stays
// unless a command changes it, secrets never come from a command line or a file, and an import
// that would destroy shows what it changes and waits for a yes.
#include "cli/AdminCliFixture.h"

namespace {

// An empty part is found in any text, so a check that passes one proves nothing.
bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

// Once the password is removed, a wrong one logs on too, as the last check of the next test shows.
// A refused wrong password is therefore the proof that a password is still set; a logon with the
// right one would not show it.
TEST_F(AdminCli, EditsAndImportsKeepTheAdministrationPassword)
{
    ASSERT_TRUE(LogsOnWith("admin-secret"));
    ASSERT_FALSE(LogsOnWith("wrong-password"));

    ASSERT_EQ(Admin({"settings", "set", "Number of Threads=4"}).exitCode, 0);
    EXPECT_FALSE(LogsOnWith("wrong-password")) << "settings set removed the password";

    const std::string exported = File("settings.txt");
    ASSERT_EQ(Admin({"settings", "export", exported}).exitCode, 0);
    EXPECT_TRUE(Contains(ReadTextFile(exported), "18 \"Admin Password\" = \"*\"")) << ReadTextFile(exported);
    // The export recorded 4 threads, so moving to 5 gives the import one real change to report, 5
    // -> 4. The same file carries the password line masked as "*", which must leave the stored
    // password alone.
    ASSERT_EQ(Admin({"settings", "set", "Number of Threads=5"}).exitCode, 0);
    const CliResult imported = Admin({"settings", "import", exported});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_TRUE(Contains(imported.err, "2 Number of Threads: 5 -> 4")) << imported.err;
    EXPECT_FALSE(LogsOnWith("wrong-password")) << "importing an export removed the password";
    EXPECT_TRUE(LogsOnWith("admin-secret"));
}

TEST_F(AdminCli, PasswordChangesOnlyThroughItsOwnCommand)
{
    WriteTextFile(File("new"), "brand-new-secret\n");
    const CliResult changed = Admin({"settings", "passwd", "--password-file", File("new")});
    ASSERT_EQ(changed.exitCode, 0) << changed.err;
    EXPECT_TRUE(LogsOnWith("brand-new-secret"));
    EXPECT_FALSE(LogsOnWith("admin-secret"));

    WriteTextFile(File("short"), "abc\n");
    // The password is now the one in the file new, so the calls from here on hand that file to
    // AdminAs. The three characters of abc are refused with exit code 2, and the following calls
    // with new rely on brand-new-secret still being in force.
    EXPECT_EQ(AdminAs(File("new"), {"settings", "passwd", "--password-file", File("short")}).exitCode, 2);

    // Removing asks first; in a pipe without --yes nothing is sent.
    const CliResult unconfirmed = AdminAs(File("new"), {"settings", "passwd", "--remove"});
    EXPECT_EQ(unconfirmed.exitCode, 1);
    EXPECT_TRUE(Contains(unconfirmed.err, "--yes")) << unconfirmed.err;
    // A refused wrong password shows that the unconfirmed removal changed nothing.
    EXPECT_FALSE(LogsOnWith("wrong-password"));
    ASSERT_EQ(AdminAs(File("new"), {"settings", "passwd", "--remove", "--yes"}).exitCode, 0);
    EXPECT_TRUE(LogsOnWith("wrong-password")) << "the password was not removed";
}

TEST_F(AdminCli, SecretsComeFromNoCommandLineAndNoFile)
{
    // The secrets are tried by name and, for the key password, by its number 51, so that neither
    // spelling gets past the refusal. The error has to point to one of the commands that do accept
    // a secret.
    for (const char* assignment : {"SSL Key Password=geheim", "51=geheim", "Admin Password=newpw"}) {
        const CliResult refused = Admin({"settings", "set", assignment});
        EXPECT_EQ(refused.exitCode, 2) << assignment;
        EXPECT_TRUE(Contains(refused.err, "settings ssl-key-passwd") ||
                    Contains(refused.err, "settings passwd"))
            << refused.err;
    }
    const std::string header = "# Quarrow server settings\n[settings]\n";
    // An empty value is refused like any other, whereas the masked "*" of an export is accepted in
    // the first test.
    for (const char* line : {"18 \"Admin Password\" = \"newpw\"", "18 \"Admin Password\" = \"\"",
                             "51 \"SSL Key Password\" = \"geheim\""}) {
        WriteTextFile(File("secret"), header + line + "\n");
        const CliResult refused = Admin({"settings", "import", File("secret")});
        EXPECT_EQ(refused.exitCode, 1) << line;
        EXPECT_TRUE(Contains(refused.err, "第 3 行") && Contains(refused.err, "机密")) << refused.err;
    }
    EXPECT_TRUE(LogsOnWith("admin-secret"));
    EXPECT_FALSE(LogsOnWith("newpw"));

    WriteTextFile(File("phrase"), "key phrase\n");
    ASSERT_EQ(Admin({"settings", "ssl-key-passwd", "--password-file", File("phrase")}).exitCode, 0);
    const CliResult shown = Admin({"settings", "get", "51", "18"});
    // The settings print in the order they were asked for, 51 before 18, and both values are
    // masked even though they are set.
    EXPECT_EQ(shown.out, "51 SSL Key Password = \"*\"\n18 Admin Password = \"*\"\n");
    const CliResult exported = Admin({"settings", "export", "-"});
    EXPECT_FALSE(Contains(exported.out, "key phrase"));
    EXPECT_TRUE(Contains(exported.out, "51 \"SSL Key Password\" = \"*\"")) << exported.out;
}

TEST_F(AdminCli, ImportsRefuseFilesThatAreNoExportAndValuesNoDialogStores)
{
    // Each row is one file the import must refuse, with a part of the expected error. The first
    // four lack the export's heading comment. The others have it but break a rule further on:
    // number 4 paired with a name other than Timeout, a value out of range such as 4294967296,
    // which is one more than 32 unsigned bits hold, or a malformed speedLimitMode.
    const struct
    {
        const char* kind;
        std::string content;
        const char* reason;
    } cases[] = {
        {"settings", "", "不是设置的导出文件"},
        {"settings", "[settings]\n2 \"Number of Threads\" = 4\n", "不是设置的导出文件"},
        {"accounts", "", "不是帐户的导出文件"},
        {"accounts", "[group \"x\"]\n", "不是帐户的导出文件"},
        {"settings", "# Quarrow server settings\n[settings]\n4 \"Serverports\" = 120\n",
         "设置 4 是 \"Timeout\""},
        {"settings", "# Quarrow server settings\n[settings]\n6 \"Allow Incoming FXP\" = 7\n",
         "Allow Incoming FXP"},
        {"settings", "# Quarrow server settings\n[settings]\n4 \"Timeout\" = 4294967296\n", "Timeout"},
        {"accounts", "# Quarrow server accounts\n[user \"anna\"]\naccessEnabled = 7\n", "accessEnabled = 7"},
        {"accounts", "# Quarrow server accounts\n[group \"g\"]\nspeedLimitMode = 1 9\n", "speedLimitMode"},
    };
    const std::string accountsBefore = Admin({"accounts", "export", "-"}).out;
    const std::string settingsBefore = Admin({"settings", "export", "-"}).out;
    for (const auto& c : cases) {
        WriteTextFile(File("import"), c.content);
        // With --yes given, exit code 1 cannot come from a missing confirmation, which ends with
        // the same code in the tests below.
        const CliResult refused = Admin({c.kind, "import", "--yes", File("import")});
        EXPECT_EQ(refused.exitCode, 1) << c.content;
        EXPECT_TRUE(Contains(refused.err, c.reason)) << c.content << "\n" << refused.err;
    }
    // Comparing whole exports shows that no refused file was applied even in part. One comparison
    // after the loop covers every row.
    EXPECT_EQ(Admin({"accounts", "export", "-"}).out, accountsBefore);
    EXPECT_EQ(Admin({"settings", "export", "-"}).out, settingsBefore);
}

TEST_F(AdminCli, AnImportThatRemovesAccountsShowsThemAndWaitsForAYes)
{
    const std::string before = Admin({"accounts", "export", "-"}).out;
    // Without at least one user, the import of the empty file would have nothing to delete and no
    // reason to ask.
    ASSERT_TRUE(Contains(before, "[user ")) << before;

    // An export with nothing in it would delete every group and user.
    WriteTextFile(File("empty"), "# Quarrow server accounts\n");
    const CliResult unconfirmed = Admin({"accounts", "import", File("empty")});
    EXPECT_EQ(unconfirmed.exitCode, 1);
    EXPECT_TRUE(Contains(unconfirmed.err, "删除用户")) << unconfirmed.err;
    EXPECT_TRUE(Contains(unconfirmed.err, "--yes")) << unconfirmed.err;
    EXPECT_EQ(Admin({"accounts", "export", "-"}).out, before);

    // Additions and edits go through without a question.
    WriteTextFile(File("added"), before + "\n[user \"newcomer\"]\ngroup = \"staff\"\n");
    // This file is the full earlier export plus one user, so nothing is missing from it and the
    // import must finish without --yes.
    const CliResult added = Admin({"accounts", "import", File("added")});
    ASSERT_EQ(added.exitCode, 0) << added.err;
    EXPECT_TRUE(Contains(added.err, "添加用户 (1): \"newcomer\"")) << added.err;

    const CliResult confirmed = Admin({"accounts", "import", "--yes", File("empty")});
    ASSERT_EQ(confirmed.exitCode, 0) << confirmed.err;
    // The confirmed import still lists what it deletes. Finding newcomer there also shows that the
    // addition before it had reached the server.
    EXPECT_TRUE(Contains(confirmed.err, "\"newcomer\"")) << confirmed.err;
    EXPECT_EQ(Admin({"users", "list"}).out, "");
}

TEST_F(AdminCli, AnImportThatMovesTheAdministrationPortWaitsForAYes)
{
    const std::string exported = Admin({"settings", "export", "-"}).out;
    const std::string from = "17 \"Admin port\" = ";
    const std::size_t at = exported.find(from);
    ASSERT_NE(at, std::string::npos);
    std::string moved = exported;
    // Replaces the line from its number up to, but not including, the line end, so the rest of the
    // export stays identical. With a five-digit port the line is 23 characters long: starting at
    // offset 100, its line end is at 123 and 123 - 100 = 23 characters are replaced.
    moved.replace(at, exported.find('\n', at) - at, from + "14999");
    WriteTextFile(File("moved"), moved);
    const CliResult unconfirmed = Admin({"settings", "import", File("moved")});
    EXPECT_EQ(unconfirmed.exitCode, 1);
    EXPECT_TRUE(Contains(unconfirmed.err, "17 Admin port: ")) << unconfirmed.err;
    // The export must equal the first one in full, so the unconfirmed import may not have stored
    // the port or anything else.
    EXPECT_EQ(Admin({"settings", "export", "-"}).out, exported);
    EXPECT_EQ(Admin({"settings", "import", "--yes", File("moved")}).exitCode, 0);
    EXPECT_EQ(Admin({"settings", "get", "17"}).out, "17 Admin port = 14999\n");
}
