// A plain connection beyond this machine is called unencrypted, once per run and server, until
// the administrator asks not to be told again; the connect dialog's SSH fields are checked.
#include "FakeSession.h"
#include "session/ConnectDialog.h"

#include <gtest/gtest.h>

namespace {

using UnencryptedFixture = SessionFixture;

// The connect command to this server, as the dialog would store it.
void ConnectTo(CMainFrame& frame, FakeMainWindow& window, const std::string& address)
{
    // The address is captured by copy because the handler stays in the window after this function
    // has returned. Confirm() gives back a failure or nothing, so an empty result counts as the
    // dialog being accepted.
    window.connectDialog = [address](CConnectDialog& dialog) {
        dialog.fields.address = address;
        dialog.fields.port = "14147";
        return !dialog.Confirm().has_value();
    };
    frame.OnDisconnectCommand();
    frame.OnConnectCommand();
}

TEST_F(UnencryptedFixture, ToldOncePerServerUntilAskedNotToBe)
{
    ConnectTo(*frame, window, "192.0.2.1");
    // An ASSERT, since the next lines read element 0, which an empty list does not have.
    ASSERT_EQ(window.unencryptedNotices.size(), 1u);
    EXPECT_NE(window.unencryptedNotices[0].find("192.0.2.1 的连接没有加密"), std::string::npos);
    EXPECT_NE(window.unencryptedNotices[0].find("通过 SSH"), std::string::npos) << "and how to use SSH";
    ConnectTo(*frame, window, "192.0.2.1");
    EXPECT_EQ(window.unencryptedNotices.size(), 1u) << "once per run";
    ConnectTo(*frame, window, "192.0.2.2");
    EXPECT_EQ(window.unencryptedNotices.size(), 2u) << "another server";
    // The loopback address in IPv4, by name and in IPv6. None of the three may add to the two
    // notices counted so far.
    for (const char* local : {"127.0.0.1", "localhost", "::1"}) {
        ConnectTo(*frame, window, local);
    }
    EXPECT_EQ(window.unencryptedNotices.size(), 2u) << "this machine";

    // The next run: told again, until the check box is ticked.
    const auto settingsFile = options->SettingsFile();
    // Both paths are copied out before the first restart, because the frame owns its COptions and
    // resetting it leaves the options pointer dangling.
    const auto keyFile = options->PasswordKeyFile();
    auto nextRun = [&] {
        // The old frame goes first, so that two sets of options never work on the same files. The
        // window outlives it, which is why the notice counts below run on across restarts.
        frame.reset();
        options = new COptions(settingsFile, keyFile);
        frame = std::make_unique<CMainFrame>(std::unique_ptr<COptions>(options), users, window);
    };
    window.dontTellAgain = true;
    nextRun();
    ConnectTo(*frame, window, "192.0.2.1");
    EXPECT_EQ(window.unencryptedNotices.size(), 3u);
    nextRun();
    ConnectTo(*frame, window, "192.0.2.1");
    EXPECT_EQ(window.unencryptedNotices.size(), 3u) << "the choice is remembered";
    ConnectTo(*frame, window, "192.0.2.2");
    EXPECT_EQ(window.unencryptedNotices.size(), 4u) << "for that server only";
}

TEST_F(UnencryptedFixture, ConnectDialogChecksTheSshFieldsOnlyWhenUsed)
{
    struct Case
    {
        bool viaSsh;
        const char* target;
        const char* address;
        std::optional<CConnectDialog::Field> failing;
    };
    // The first row holds a target that the fourth refuses, yet it passes because viaSsh is off.
    // With SSH on, the address is checked as well: "-x" and "a:1:b c" fail on Address although
    // their target is good.
    const Case cases[] = {
        {false, "-oProxyCommand=x", "10.0.0.1", std::nullopt},
        {true, "admin@far.example.org:2222", "127.0.0.1", std::nullopt},
        {true, "", "127.0.0.1", CConnectDialog::Field::SshTarget},
        {true, "-oProxyCommand=x", "127.0.0.1", CConnectDialog::Field::SshTarget},
        {true, "far.example.org", "-x", CConnectDialog::Field::Address},
        {true, "far.example.org", "a:1:b c", CConnectDialog::Field::Address},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        CConnectDialog dialog(*options);
        dialog.fields.address = c.address;
        dialog.fields.port = "14147";
        dialog.fields.viaSsh = c.viaSsh;
        dialog.fields.sshTarget = c.target;
        const auto failure = dialog.Check();
        // Stops the test on a disagreement, so *c.failing below is read only when it holds a
        // value.
        ASSERT_EQ(failure.has_value(), c.failing.has_value());
        if (failure) {
            EXPECT_EQ(failure->field, *c.failing);
        }
    }
    // Confirm() stores the fields and a second dialog on the same options must read them back.
    // Address and port are not set here; the label at the end shows what they default to.
    CConnectDialog dialog(*options);
    dialog.fields.viaSsh = true;
    dialog.fields.sshTarget = "admin@far.example.org";
    dialog.fields.sshIdentity = "/keys/far";
    ASSERT_FALSE(dialog.Confirm());
    CConnectDialog again(*options);
    EXPECT_TRUE(again.fields.viaSsh);
    EXPECT_EQ(again.fields.sshTarget, "admin@far.example.org");
    EXPECT_EQ(again.fields.sshIdentity, "/keys/far");
    // One entry, from the Confirm() above; the dialogs in the loop ran only Check(), which saves
    // nothing.
    ASSERT_EQ(again.saved.size(), 1u);
    EXPECT_EQ(CConnectDialog::Label(again.saved[0]), "127.0.0.1:14147 SSH admin@far.example.org");
}

} // namespace
