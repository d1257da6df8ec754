// The saved server list in the settings document: order, replacing, limits, and what an
// earlier reader of the file still finds.
#include "local/SavedServers.h"

#include "OptionsTestSupport.h"
#include "local/Options.h"
#include "local/OptionsDocument.h"
#include "local/OptionsPasswordCipher.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

namespace {

t_savedserver server(std::string name, std::string address, int port, std::string password = {})
{
    return t_savedserver{std::move(name), std::move(address), port, std::move(password), {}, {}, false};
}

// The text belongs to the printer, so it is copied into the returned string before the printer is
// destroyed.
std::string print(tinyxml2::XMLDocument& doc)
{
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    return printer.CStr();
}

} // namespace

TEST(SavedServersTest, MostRecentFirstAndOneEntryPerServer)
{
    std::vector<t_savedserver> servers;
    RememberServer(servers, server("本机", "127.0.0.1", 14147));
    RememberServer(servers, server("办公室", "10.0.0.5", 14147));
    RememberServer(servers, server("", "ftp.example.org", 21000));
    // New entries go to the front, so the first one remembered now stands last, at index 2.
    ASSERT_EQ(servers.size(), 3U);
    EXPECT_EQ(servers[0].address, "ftp.example.org");
    EXPECT_EQ(servers[2].name, "本机");

    // Picking a saved one again brings it to the front; a rename of the same address and port,
    // or a new address under the same name, replaces the entry.
    RememberServer(servers, server("本机", "127.0.0.1", 14147));
    EXPECT_EQ(servers[0].name, "本机");
    EXPECT_EQ(servers.size(), 3U);
    // The order before this is 本机, ftp.example.org, 办公室. 家里 matches the second by address and
    // port, replaces it and goes to the front. 办公室 then matches by name despite its new address
    // and does the same. The size stays 3 and 本机 ends up last.
    RememberServer(servers, server("家里", "ftp.example.org", 21000));
    RememberServer(servers, server("办公室", "10.0.0.6", 14147));
    ASSERT_EQ(servers.size(), 3U);
    EXPECT_EQ(servers[0], server("办公室", "10.0.0.6", 14147));
    EXPECT_EQ(servers[1], server("家里", "ftp.example.org", 21000));
    EXPECT_EQ(servers[2].name, "本机");

    // These entries have no name and differ in address. If empty names counted as a match, each
    // would replace the one before it and the list would not fill up to its limit.
    for (int i = 0; i < 30; ++i) {
        RememberServer(servers, server("", "10.1.0." + std::to_string(i), 14147));
    }
    EXPECT_EQ(servers.size(), kMaxSavedServers);
    EXPECT_EQ(servers[0].address, "10.1.0.29");
}

TEST(SavedServersTest, WrittenBesideTheSettingsAndReadBack)
{
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse("<QuarrowServer><Settings><Item name=\"Last Server Port\" type=\"numeric\">21</Item>"
                        "</Settings><Other keep=\"1\"/></QuarrowServer>"),
              tinyxml2::XML_SUCCESS);
    // The password text only has to come back unchanged. It is not opened on this path, so it need
    // not be a real sealed value.
    const std::vector<t_savedserver> servers = {server("名字", "127.0.0.1", 14147, "aes256gcm:abc"),
                                                server("", "10.0.0.5", 21, "")};
    ASSERT_TRUE(WriteSavedServers(doc, servers));
    ASSERT_TRUE(WriteSavedServers(doc, servers)); // written again: still one list
    EXPECT_EQ(ReadSavedServers(doc), servers);

    // What an earlier reader sees: its items, untouched; other elements survive.
    OptionValues values;
    ASSERT_TRUE(ReadOptionItems(doc, values));
    EXPECT_EQ(values[2].number, 21);
    const std::string text = print(doc);
    EXPECT_NE(text.find("<Other keep=\"1\"/>"), std::string::npos);
    // The first and last occurrence are the same only when there is no second list; that there is
    // one at all follows from reading it back above.
    EXPECT_EQ(text.find("<Servers>"), text.rfind("<Servers>"));

    // An empty document has no root element to hold the list, so writing reports failure and
    // reading gives an empty list.
    tinyxml2::XMLDocument noRoot;
    EXPECT_FALSE(WriteSavedServers(noRoot, servers));
    EXPECT_TRUE(ReadSavedServers(noRoot).empty());
}

TEST(SavedServersTest, ATunnelIsAServerOfItsOwnAndKeepsTheNoticeChoice)
{
    std::vector<t_savedserver> servers;
    t_savedserver plain = server("", "127.0.0.1", 14147);
    plain.plainNoticeOff = true;
    t_savedserver tunnel = server("", "127.0.0.1", 14147);
    tunnel.ssh = "admin@far.example.org:2222";
    tunnel.sshIdentity = "/home/a/.ssh/id_far";
    RememberServer(servers, plain);
    RememberServer(servers, tunnel);
    ASSERT_EQ(servers.size(), 2U) << "the same address beyond another SSH host is another server";
    RememberServer(servers, server("", "127.0.0.1", 14147)); // picked again, no choice given
    ASSERT_EQ(servers.size(), 2U);
    EXPECT_TRUE(servers[0].plainNoticeOff) << "the choice not to be told again stays";

    tinyxml2::XMLDocument doc;
    doc.InsertEndChild(doc.NewElement("QuarrowServer"));
    ASSERT_TRUE(WriteSavedServers(doc, servers));
    EXPECT_EQ(ReadSavedServers(doc), servers);
    EXPECT_NE(print(doc).find("ssh=\"admin@far.example.org:2222\""), std::string::npos);
}

TEST(SavedServersTest, UnusableEntriesAreSkipped)
{
    tinyxml2::XMLDocument doc;
    // Entries a to e break one rule each: empty address, port 0, port above 65535, port that is no
    // number, port missing. The last one has no name and the highest allowed port, and is kept.
    ASSERT_EQ(doc.Parse("<QuarrowServer><Servers>"
                        "<Server name=\"a\" address=\"\" port=\"21\"/>"
                        "<Server name=\"b\" address=\"h\" port=\"0\"/>"
                        "<Server name=\"c\" address=\"h\" port=\"65536\"/>"
                        "<Server name=\"d\" address=\"h\" port=\"abc\"/>"
                        "<Server name=\"e\" address=\"h\"/>"
                        "<Server address=\"ok\" port=\"65535\">p</Server>"
                        "</Servers></QuarrowServer>"),
              tinyxml2::XML_SUCCESS);
    const std::vector<t_savedserver> servers = ReadSavedServers(doc);
    ASSERT_EQ(servers.size(), 1U);
    EXPECT_EQ(servers[0], server("", "ok", 65535, "p"));
}

TEST(SavedServersTest, PasswordsAreNotStoredInClearText)
{
    TempDir dir;
    COptionsPasswordCipher cipher(dir.path() / "key");
    // No key file exists at this point, and Protect must succeed all the same.
    const std::optional<std::string> sealed = cipher.Protect("geheim-密码");
    ASSERT_TRUE(sealed.has_value());
    tinyxml2::XMLDocument doc;
    // WriteSavedServers fails without a root element, so an empty one is added first.
    doc.InsertEndChild(doc.NewElement(kOptionsRootElement));
    ASSERT_TRUE(WriteSavedServers(doc, {server("名字", "127.0.0.1", 14147, *sealed)}));
    const std::string text = print(doc);
    EXPECT_EQ(text.find("geheim"), std::string::npos);
    const std::vector<t_savedserver> servers = ReadSavedServers(doc);
    ASSERT_EQ(servers.size(), 1U);
    EXPECT_EQ(cipher.Unprotect(servers[0].protectedPassword), "geheim-密码");
}

TEST(SavedServersTest, KeptInTheSettingsFileBesideItsItems)
{
    TempDir dir;
    const auto file = dir.path() / "settings.xml";
    {
        COptions options(file, dir.path() / "key");
        options.SetOptionNumber(COptions::LastServerPort, 21);
        options.RememberServer({"本机", "127.0.0.1", 14147, "first-secret", {}, {}, false});
        options.RememberServer({"办公室", "10.0.0.5", 21, "second-secret", {}, {}, false});
        options.SetOptionText(COptions::LastServerAddress, "10.0.0.5"); // a later item write keeps the list
        const std::vector<t_serverlogin> servers = options.SavedServers();
        ASSERT_EQ(servers.size(), 2U);
        EXPECT_EQ(servers[0], (t_serverlogin{"办公室", "10.0.0.5", 21, "second-secret", {}, {}, false}));
        EXPECT_EQ(servers[1], (t_serverlogin{"本机", "127.0.0.1", 14147, "first-secret", {}, {}, false}));
    }
    const std::string text = ReadText(file);
    EXPECT_EQ(text.find("secret"), std::string::npos);
    EXPECT_NE(text.find("办公室"), std::string::npos);

    COptions again(file, dir.path() / "key");
    EXPECT_EQ(again.GetOptionNumber(COptions::LastServerPort), 21);
    EXPECT_EQ(again.GetOptionText(COptions::LastServerAddress), "10.0.0.5");
    ASSERT_EQ(again.SavedServers().size(), 2U);
    again.RememberServer({"本机", "127.0.0.1", 14147, "first-secret", {}, {}, false});
    EXPECT_EQ(again.SavedServers()[0].name, "本机");
}

TEST(SavedServersTest, PlacesAtStartAreReadKeptAndRewritten)
{
    // What a script writes to open servers at start: only "start" is new, and an older file
    // without it opens nothing.
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse("<QuarrowServer><Servers>"
                        "<Server name=\"b\" address=\"h\" port=\"2\" start=\"2\">pb</Server>"
                        "<Server name=\"a\" address=\"h\" port=\"1\" start=\"1\"/>"
                        "<Server name=\"c\" address=\"h\" port=\"3\"/>"
                        "<Server name=\"d\" address=\"h\" port=\"4\" start=\"0\"/>"
                        "<Server name=\"e\" address=\"h\" port=\"5\" start=\"abc\"/>"
                        "<Server name=\"f\" address=\"h\" port=\"6\" start=\"-3\"/>"
                        "</Servers></QuarrowServer>"),
              tinyxml2::XML_SUCCESS);
    std::vector<t_savedserver> servers = ReadSavedServers(doc);
    ASSERT_EQ(servers.size(), 6U);
    const int expected[] = {2, 1, 0, 0, 0, 0};
    for (std::size_t i = 0; i < servers.size(); ++i) {
        EXPECT_EQ(servers[i].startOrder, expected[i]) << servers[i].name;
    }

    // Picked again in the connect dialog, or renamed: the place stays.
    RememberServer(servers, server("a2", "h", 1));
    EXPECT_EQ(servers[0].startOrder, 1);
    ASSERT_TRUE(WriteSavedServers(doc, servers));
    EXPECT_EQ(ReadSavedServers(doc), servers);

    // The window's end writes the servers it had, in order; the others lose their place.
    EXPECT_TRUE(SetStartOrder(servers, {server("", "h", 3), server("x", "h", 2)}));
    EXPECT_FALSE(SetStartOrder(servers, {server("", "h", 3), server("x", "h", 2)})) << "nothing changed";
    for (const t_savedserver& saved : servers) {
        EXPECT_EQ(saved.startOrder, saved.port == 3 ? 1 : saved.port == 2 ? 2 : 0) << saved.name;
    }
}
