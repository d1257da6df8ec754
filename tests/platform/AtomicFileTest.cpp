// Whole-file writes: what a kill -9 in the middle leaves, symbolic links, the next start's clean-up.
#include "platform/AtomicFile.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

class AtomicFile : public ::testing::Test
{
protected:
    AtomicFile()
    {
        std::string pattern = (fs::temp_directory_path() / "quarrow-atomic-XXXXXX").string();
        m_dir = ::mkdtemp(pattern.data());
    }
    ~AtomicFile() override
    {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    fs::path Path(const std::string& name) const { return m_dir / name; }

    std::vector<std::string> Names(const std::string& folder = ".") const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir / folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    static void Write(const fs::path& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }

    fs::path m_dir;
};

// A pid that ran once and runs no more.
pid_t DeadPid()
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST_F(AtomicFile, KilledMidWriteLeavesTheOldOrNewFileAndNothingAfterTheNextStart)
{
    // Large enough that every kill lands inside a write.
    const std::string first(8 << 20, 'a');
    const std::string second(8 << 20, 'b');
    const fs::path target = Path("export.txt");
    ASSERT_TRUE(WriteFileAtomically(target, first));
    std::mt19937 random(20270101);
    for (int round = 0; round < 25; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            for (int i = 0;; ++i) {
                if (i == 1) {
                    [[maybe_unused]] ssize_t n = ::write(ready[1], "x", 1);
                }
                WriteFileAtomically(target, i % 2 == 0 ? second : first);
            }
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1); // one whole write done, the next under way
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        const std::string now = Read(target);
        ASSERT_TRUE(now == first || now == second) << "round " << round << ": " << now.size() << " bytes";
    }
    // An unnamed file vanishes with its writer; a name given a moment before the rename is the
    // next start's to remove.
    RemoveStaleTemporaries(target);
    EXPECT_EQ(Names(), (std::vector<std::string>{"export.txt"}));
}

TEST_F(AtomicFile, WritesThroughSymbolicLinksKeepingThem)
{
    fs::create_directory(Path("real"));
    struct Case
    {
        const char* link;
        fs::path pointsTo;
        fs::path file; // what must hold the new content
    };
    const Case cases[] = {
        {"absolute", Path("real/a.xml"), Path("real/a.xml")},
        {"relative", "real/b.xml", Path("real/b.xml")},
        {"dangling", "real/new.xml", Path("real/new.xml")},
        {"chain", "absolute", Path("real/a.xml")},
    };
    Write(Path("real/a.xml"), "old");
    Write(Path("real/b.xml"), "old");
    for (const Case& c : cases) {
        fs::create_symlink(c.pointsTo, Path(c.link));
        ASSERT_TRUE(WriteFileAtomically(Path(c.link), std::string("new ") + c.link)) << c.link;
        EXPECT_TRUE(fs::is_symlink(Path(c.link))) << c.link;
        EXPECT_EQ(fs::read_symlink(Path(c.link)), c.pointsTo) << c.link;
        EXPECT_EQ(Read(c.file), std::string("new ") + c.link) << c.link;
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"absolute", "chain", "dangling", "real", "relative"}));
    EXPECT_EQ(Names("real"), (std::vector<std::string>{"a.xml", "b.xml", "new.xml"}));
}

TEST_F(AtomicFile, TheNewFileHasTheModeAskedForWhateverTheUmask)
{
    const mode_t saved = ::umask(0);
    ASSERT_TRUE(WriteFileAtomically(Path("private"), "x"));
    ASSERT_TRUE(WriteFileAtomically(Path("shared"), "x", t_newfile{0644, {}, {}}));
    ::umask(saved);
    EXPECT_EQ(fs::status(Path("private")).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(Path("shared")).permissions() & fs::perms::all, static_cast<fs::perms>(0644));
}

TEST_F(AtomicFile, AFailedWriteLeavesTheTargetAndNothingElse)
{
    Write(Path("kept"), "old");
    t_writefailure failure;
    EXPECT_FALSE(WriteFileAtomically(Path("missing/kept"), "new", t_newfile{}, &failure));
    EXPECT_EQ(failure.step, WriteStep::Create);
    EXPECT_EQ(failure.error, ENOENT);
    // A directory in the target's place.
    fs::create_directory(Path("folder"));
    int error = 0;
    EXPECT_FALSE(WriteFileAtomically(Path("folder"), "new", &error));
    EXPECT_EQ(error, EISDIR);
    EXPECT_EQ(Names(), (std::vector<std::string>{"folder", "kept"}));
    EXPECT_EQ(Read(Path("kept")), "old");
}

TEST_F(AtomicFile, CreatesExclusivelyOrNotAtAll)
{
    ASSERT_TRUE(CreateFileExclusively(Path("key"), "first"));
    int error = 0;
    EXPECT_FALSE(CreateFileExclusively(Path("key"), "second", &error));
    EXPECT_EQ(error, EEXIST);
    EXPECT_EQ(Read(Path("key")), "first");
    EXPECT_EQ(fs::status(Path("key")).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Names(), (std::vector<std::string>{"key"}));
}

TEST_F(AtomicFile, TheNextStartRemovesOnlyTemporariesOfDeadWriters)
{
    const std::string dead = std::to_string(DeadPid());
    const std::string self = std::to_string(::getpid());
    const std::string alive = std::to_string(::getppid());
    const auto aged = [this](const std::string& name) {
        Write(Path(name), "sealed");
        fs::last_write_time(Path(name), fs::file_time_type::clock::now() - std::chrono::hours(1));
    };
    Write(Path("settings.xml"), "<QuarrowServer/>");
    Write(Path(".settings.xml.~" + dead + "-12345"), "sealed");
    aged(".settings.xml.Ab12Zx"); // an earlier version's name
    // Kept: writers that still run, a fresh earlier-version name, other files' and other names.
    const std::vector<std::string> kept = {
        ".settings.xml.Fresh1",       ".settings.xml.~" + alive + "-1", ".settings.xml.~" + self + "-2",
        ".other.xml.~" + dead + "-3", ".settings.xml.~" + dead,         "settings.xml",
        "settings.xml.bak",
    };
    for (const std::string& name : kept) {
        if (!fs::exists(Path(name))) {
            Write(Path(name), "x");
        }
    }
    aged("settings.xml.bak");
    EXPECT_EQ(RemoveStaleTemporaries(Path("settings.xml")), 2);
    std::vector<std::string> expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(), expected);
}

} // namespace
