// Where the generated key and certificate land: the file named, through its links, keeping its
// owner and ending 0600 (it holds an unencrypted key), or written in place when its folder takes
// no new file.
#include "net/CertificateFile.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class CertificateFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/certfile-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
        fs::permissions(m_dir, fs::perms::all); // the unprivileged cases below work in it too
    }
    void TearDown() override
    {
        fs::permissions(m_dir, fs::perms::all);
        fs::remove_all(m_dir);
    }

    std::string Path(const std::string& name) const { return (m_dir / name).string(); }

    static std::string Contents(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream out;
        out << in.rdbuf();
        return out.str();
    }
    static void Write(const std::string& path, const std::string& contents, mode_t mode)
    {
        std::ofstream(path, std::ios::binary) << contents;
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    }
    static mode_t Mode(const std::string& path)
    {
        struct stat st
        {
        };
        ::stat(path.c_str(), &st);
        return st.st_mode & 07777;
    }

    // Runs `body` as an ordinary user (the one "nobody" when the tests run as root, for whom no
    // permission stops anything); true when it returned true.
    static bool AsOrdinaryUser(const std::function<bool()>& body)
    {
        if (::geteuid() != 0) {
            return body();
        }
        const pid_t child = ::fork();
        if (child == 0) {
            const bool ok = ::setgid(65534) == 0 && ::setuid(65534) == 0 && body();
            ::_exit(ok ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    fs::path m_dir;
};

TEST_F(CertificateFileTest, NewFileIsPrivateAndHoldsTheData)
{
    // A copy with a private key that an earlier version's write, killed midway, left an hour ago.
    Write(Path(".new.pem.Ab12Cd"), "OLD KEY", 0600);
    fs::last_write_time(Path(".new.pem.Ab12Cd"), fs::file_time_type::clock::now() - std::chrono::hours(1));
    std::string error;
    ASSERT_TRUE(WriteCertificateFile(Path("new.pem"), "KEY+CERT", error)) << error;
    EXPECT_EQ(Contents(Path("new.pem")), "KEY+CERT");
    EXPECT_EQ(Mode(Path("new.pem")), 0600u);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1); // no leftovers
}

// Whatever mode the file had, it ends 0600, and the write tells when that took rights away.
TEST_F(CertificateFileTest, ExistingFileKeepsItsOwnerAndEndsPrivate)
{
    const std::pair<mode_t, bool> cases[] = {{0644, true}, {0640, true},  {0620, true},
                                             {0666, true}, {0600, false}, {0400, false}};
    for (const auto& [mode, tightened] : cases) {
        SCOPED_TRACE(mode);
        Write(Path("server.pem"), "old contents, longer than the new", mode);
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(Path("server.pem").c_str(), 65534, 65534), 0); // the server's own user
        }
        std::string error;
        t_certificatewrite written;
        ASSERT_TRUE(WriteCertificateFile(Path("server.pem"), "new", error, &written)) << error;
        EXPECT_EQ(Contents(Path("server.pem")), "new");
        EXPECT_EQ(Mode(Path("server.pem")), 0600u);
        EXPECT_EQ(written.modeTightened, tightened);
        if (::geteuid() == 0) {
            struct stat st
            {
            };
            ::stat(Path("server.pem").c_str(), &st);
            EXPECT_EQ(st.st_uid, 65534u);
            EXPECT_EQ(st.st_gid, 65534u);
        }
    }
    t_certificatewrite fresh;
    std::string error;
    ASSERT_TRUE(WriteCertificateFile(Path("fresh.pem"), "new", error, &fresh)) << error;
    EXPECT_FALSE(fresh.modeTightened);
}

TEST_F(CertificateFileTest, SymbolicLinksAreFollowedAndStayLinks)
{
    fs::create_directory(m_dir / "real");
    Write(Path("real/server.pem"), "old", 0644);
    fs::create_symlink("real/server.pem", m_dir / "link.pem");
    fs::create_symlink(m_dir / "link.pem", m_dir / "link2.pem"); // a chain, absolute this time
    fs::create_symlink("real/missing.pem", m_dir / "dangling.pem");
    std::string error;
    ASSERT_TRUE(WriteCertificateFile(Path("link2.pem"), "new", error)) << error;
    EXPECT_TRUE(fs::is_symlink(m_dir / "link.pem"));
    EXPECT_TRUE(fs::is_symlink(m_dir / "link2.pem"));
    EXPECT_EQ(Contents(Path("real/server.pem")), "new");
    EXPECT_EQ(Mode(Path("real/server.pem")), 0600u);

    ASSERT_TRUE(WriteCertificateFile(Path("dangling.pem"), "made", error)) << error;
    EXPECT_TRUE(fs::is_symlink(m_dir / "dangling.pem"));
    EXPECT_EQ(Contents(Path("real/missing.pem")), "made");
    EXPECT_EQ(Mode(Path("real/missing.pem")), 0600u);
}

// A folder the user may not write, holding a file the user may: the file is made private and
// written in place. One the user may write but whose mode is another's to change takes no key.
TEST_F(CertificateFileTest, WritableFileInAFolderThatTakesNoNewFile)
{
    fs::create_directory(m_dir / "locked");
    Write(Path("locked/server.pem"), "old contents, longer than the new", 0666);
    Write(Path("locked/readonly.pem"), "keep", 0444);
    Write(Path("locked/others.pem"), "keep", 0666);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(Path("locked/server.pem").c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown(Path("locked/readonly.pem").c_str(), 65534, 65534), 0);
    }
    fs::permissions(m_dir / "locked", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                          fs::perms::group_exec | fs::perms::others_read |
                                          fs::perms::others_exec);
    const std::string target = Path("locked/server.pem");
    const std::string readonly = Path("locked/readonly.pem");
    const std::string fresh = Path("locked/new.pem");
    EXPECT_TRUE(AsOrdinaryUser([&] {
        std::string error;
        return WriteCertificateFile(target, "new", error) && error.empty();
    }));
    EXPECT_EQ(Contents(target), "new");
    EXPECT_EQ(Mode(target), 0600u);
    if (::geteuid() == 0) { // only root can hand the ordinary user a file owned by another
        const std::string others = Path("locked/others.pem");
        EXPECT_TRUE(AsOrdinaryUser([&] {
            std::string error;
            return !WriteCertificateFile(others, "new", error) &&
                   error == "无法限制输出文件的权限 (权限不足)";
        }));
        EXPECT_EQ(Contents(others), "keep");
        EXPECT_EQ(Mode(others), 0666u);
    }
    EXPECT_TRUE(AsOrdinaryUser([&] {
        std::string error;
        return !WriteCertificateFile(readonly, "new", error) && error == "无法打开输出文件 (权限不足)";
    }));
    EXPECT_EQ(Contents(readonly), "keep");
    EXPECT_TRUE(AsOrdinaryUser([&] {
        std::string error;
        return !WriteCertificateFile(fresh, "new", error) && error == "无法打开输出文件 (权限不足)";
    }));
    EXPECT_FALSE(fs::exists(fresh));
}

TEST_F(CertificateFileTest, FailuresSayWhy)
{
    std::string error;
    EXPECT_FALSE(WriteCertificateFile(Path("no/such/folder/x.pem"), "x", error));
    EXPECT_EQ(error, "无法打开输出文件 (文件夹不存在)");
    fs::create_directory(m_dir / "folder.pem");
    EXPECT_FALSE(WriteCertificateFile(Path("folder.pem"), "x", error));
    EXPECT_EQ(error, "无法写入输出文件 (该路径是一个文件夹)");
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0); // never replaced by a file
    EXPECT_FALSE(WriteCertificateFile(Path("pipe"), "x", error));
    EXPECT_EQ(error, "无法写入输出文件 (不是普通文件)");
    EXPECT_TRUE(fs::is_fifo(m_dir / "pipe"));
}

TEST(ResolveCertificatePath, RelativeNamesStartAtHome)
{
    const std::pair<std::string, std::string> cases[] = {
        {"server.pem", "/home/admin/server.pem"},
        {"certs/server.pem", "/home/admin/certs/server.pem"},
        {"~/server.pem", "/home/admin/server.pem"},
        {"./server.pem", "/home/admin/./server.pem"},
        {"/etc/quarrow/server.pem", "/etc/quarrow/server.pem"},
        {"~other/x.pem", "/home/admin/~other/x.pem"},
    };
    for (const auto& [typed, path] : cases) {
        EXPECT_EQ(ResolveCertificatePath(typed, "/home/admin/"), path) << typed;
    }
    EXPECT_EQ(ResolveCertificatePath("x.pem", "/"), "/x.pem");
}

} // namespace
