/*
 * Exercises COptions against real files in a temporary folder: what it reads, what it writes back
 * and what it reports when the file cannot be used. The tests plant raw XML with WriteText or
 * start with no file, then read and set options. They check the result with ItemsInFile, which
 * parses the stored file without going through COptions, or with a second COptions on the same
 * path, which sees only what reached the disk. That difference matters, because one COptions
 * answers from memory after its first read. Failure tests collect the reported lines with Reported
 * and provoke write errors with FileSizeLimit.
 */
#include "OptionsTestSupport.h"
#include "local/Options.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <system_error>
#include <tinyxml2.h>
#include <unistd.h>
#include <vector>

namespace {

// One stored element as plain strings, so a whole file can be compared, order included, with a
// single vector comparison.
struct ItemSeen
{
    std::string name;
    std::string type;
    std::string text;
    // The vector comparisons in EXPECT_EQ need this operator.
    bool operator==(const ItemSeen&) const = default;
};

// Lets a failed comparison print name/type/text, as in "Last Server Port/numeric/21". It has to
// stay in the namespace of ItemSeen for GoogleTest to find it.
std::ostream& operator<<(std::ostream& out, const ItemSeen& item)
{
    return out << item.name << '/' << item.type << '/' << item.text;
}

// The "Item" elements of the file as stored, in document order.
std::vector<ItemSeen> ItemsInFile(const std::filesystem::path& path)
{
    tinyxml2::XMLDocument doc;
    const std::string bytes = ReadText(path);
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value. A parse error marks the test as failed and the function still returns.
    EXPECT_EQ(doc.Parse(bytes.data(), bytes.size()), tinyxml2::XML_SUCCESS) << bytes;
    std::vector<ItemSeen> items;
    const auto* root = doc.FirstChildElement("QuarrowServer");
    // A missing root or a missing Settings gives an empty list instead of a crash, so callers can
    // read an empty result as "no items stored".
    const auto* settings = root ? root->FirstChildElement("Settings") : nullptr;
    for (auto* item = settings ? settings->FirstChildElement("Item") : nullptr; item;
         item = item->NextSiblingElement("Item")) {
        // tinyxml2 returns null for an absent attribute or text, and a std::string must not be
        // built from null. As a result an absent attribute and an empty one look the same here.
        items.push_back({item->Attribute("name") ? item->Attribute("name") : "",
                         item->Attribute("type") ? item->Attribute("type") : "",
                         item->GetText() ? item->GetText() : ""});
    }
    return items;
}

// Gives an empty string when times is zero or negative.
std::string Repeated(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

std::string FileWithItems(const std::string& items)
{
    return "<QuarrowServer><Settings>" + items + "</Settings></QuarrowServer>";
}

// Nothing is escaped, which lets a test put markup where text belongs, such as "<b>1</b>". Text
// with a bare & or < would make the file malformed.
std::string Item(const std::string& name, const std::string& type, const std::string& text)
{
    return "<Item name=\"" + name + "\" type=\"" + type + "\">" + text + "</Item>";
}

// GoogleTest builds a new fixture for each test, so no test sees files left by another.
class OptionsFile : public ::testing::Test
{
protected:
    std::filesystem::path file() const { return m_dir.path() / "Quarrow Server Interface.xml"; }
    // In a folder of its own, which the fixture does not create. A test that plants something
    // beside the key has to make the folder first.
    std::filesystem::path keyFile() const { return m_dir.path() / "key" / "password.key"; }
    // Each call stands for a new run of the program: values pass from one to the next only through
    // the files.
    COptions open() const { return COptions(file(), keyFile()); }

    TempDir m_dir;
};

TEST_F(OptionsFile, FreshStartCreatesAnEmptyRootAndUsesDefaults)
{
    COptions options = open();
    EXPECT_EQ(options.GetOptionText(COptions::LastServerAddress), "127.0.0.1");
    EXPECT_EQ(options.GetOptionNumber(COptions::LastServerPort), 14147);
    EXPECT_EQ(options.GetOptionText(COptions::LastServerPassword), "");
    EXPECT_EQ(options.GetOptionNumber(COptions::StartMinimized), 0);
    EXPECT_EQ(options.GetOptionNumber(COptions::UserSorting), 0);

    tinyxml2::XMLDocument doc;
    // Nothing has been set up to here, so the file and its bare root come from opening and reading
    // alone.
    ASSERT_EQ(doc.LoadFile(file().c_str()), tinyxml2::XML_SUCCESS);
    ASSERT_NE(doc.FirstChildElement("QuarrowServer"), nullptr);
    EXPECT_EQ(doc.FirstChildElement("QuarrowServer")->FirstChild(), nullptr);
    EXPECT_EQ(FileMode(file()), 0600u);

    options.SetOptionNumber(COptions::LastServerPort, 21);
    // Only the option that was set is stored; the defaults read above are not written out with it.
    EXPECT_EQ(ItemsInFile(file()), (std::vector<ItemSeen>{{"Last Server Port", "numeric", "21"}}));
    // Checked again because a save must not loosen the mode the file was created with.
    EXPECT_EQ(FileMode(file()), 0600u);
    EXPECT_EQ(open().GetOptionNumber(COptions::LastServerPort), 21);
}

TEST_F(OptionsFile, CreatesTheFolderOfAFileInTheUserConfiguration)
{
    // Neither "config" nor the folder below it exists yet, so the save has to create both levels.
    const auto nested = m_dir.path() / "config" / "Quarrow Server Interface" / "Quarrow Server Interface.xml";
    COptions options(nested, keyFile());
    options.SetOptionText(COptions::LastServerAddress, "ftp.example.org");
    EXPECT_EQ(FileMode(nested.parent_path()), 0700u);
    EXPECT_EQ(COptions(nested, keyFile()).GetOptionText(COptions::LastServerAddress), "ftp.example.org");
}

TEST_F(OptionsFile, StoredPortOutsideTheRangeReadsAsTheDefault)
{
    // Valid ports run from 1 to 65535, and 0, 65536 and -5 fall back to 14147. Leading blanks and
    // trailing characters are tolerated, so " 21" and "21abc" both give 21, while "abc" has no
    // digits to use. The twenty nines do not fit in 64 bits and must give the default, not a
    // wrapped or clamped number.
    const std::pair<std::string, std::int64_t> cases[] = {
        {"0", 14147},   {"65536", 14147}, {"-5", 14147},
        {"abc", 14147}, {"1", 1},         {"65535", 65535},
        {" 21", 21},    {"21abc", 21},    {"99999999999999999999", 14147},
    };
    for (const auto& [text, expected] : cases) {
        WriteText(file(), FileWithItems(Item("Last Server Port", "numeric", text)));
        // A new COptions for each case, since one that had already read the file would go on
        // answering with its first value.
        EXPECT_EQ(open().GetOptionNumber(COptions::LastServerPort), expected) << text;
    }
}

TEST_F(OptionsFile, NumbersKeepTheirFull64BitRange)
{
    // Both ends of the range, and 4294967296, which is 2 to the 32nd and would become 0 if cut to
    // 32 bits anywhere on the way.
    const std::int64_t values[] = {INT64_MIN, -1, 0, 4294967296LL, INT64_MAX};
    for (std::int64_t value : values) {
        // Set by one object and read by another, so the value has to survive being turned into
        // text and back.
        open().SetOptionNumber(COptions::UserSorting, value);
        EXPECT_EQ(open().GetOptionNumber(COptions::UserSorting), value);
    }
    // Five saves leave one item holding the last value: an existing item is rewritten, not added
    // again.
    EXPECT_EQ(ItemsInFile(file()),
              (std::vector<ItemSeen>{{"User Sorting", "numeric", "9223372036854775807"}}));
}

TEST_F(OptionsFile, UnusableItemsAreIgnored)
{
    // Each case is a well-formed file with a single item that must not count. The type has to fit
    // the option, the name has to match exactly, case included, and the value has to be direct
    // text.
    const struct
    {
        const char* why;
        std::string items;
    } cases[] = {
        {"number stored as string", Item("Start Minimized", "string", "1")},
        {"text stored as number", Item("Last Server Address", "numeric", "10.0.0.1")},
        {"no name", "<Item type=\"numeric\">1</Item>"},
        {"no type", "<Item name=\"Start Minimized\">1</Item>"},
        {"no text", Item("Start Minimized", "numeric", "")},
        {"element instead of text", Item("Start Minimized", "numeric", "<b>1</b>")},
        {"name differs in case", Item("start minimized", "numeric", "1")},
        {"unknown name", Item("Start Maximized", "numeric", "1")},
    };
    for (const auto& c : cases) {
        WriteText(file(), FileWithItems(c.items));
        COptions options = open();
        // Both options are checked in every case, as one of the cases aims at the address and the
        // others at the number or at no option.
        EXPECT_EQ(options.GetOptionNumber(COptions::StartMinimized), 0) << c.why;
        EXPECT_EQ(options.GetOptionText(COptions::LastServerAddress), "127.0.0.1") << c.why;
    }
}

TEST_F(OptionsFile, AnyTypeButNumericReadsAsText)
{
    // "whatever" is neither of the types a save writes, yet the text is accepted. Only "numeric"
    // rules an item out for a text option.
    WriteText(file(), FileWithItems(Item("Last Server Address", "whatever", "host.example") +
                                    Item("Filename Display", "numeric", "1")));
    COptions options = open();
    EXPECT_EQ(options.GetOptionText(COptions::LastServerAddress), "host.example");
    EXPECT_EQ(options.GetOptionNumber(COptions::FilenameDisplay), 1);
}

TEST_F(OptionsFile, FirstOfTwoItemsWinsAndIsTheOneRewritten)
{
    WriteText(file(), FileWithItems(Item("Last Server Address", "string", "first") +
                                    Item("Last Server Address", "string", "second")));
    COptions options = open();
    EXPECT_EQ(options.GetOptionText(COptions::LastServerAddress), "first");
    options.SetOptionText(COptions::LastServerAddress, "changed");
    // The write changes the same item that the read used. Had it changed the second, the next run
    // would still read "first".
    EXPECT_EQ(ItemsInFile(file()), (std::vector<ItemSeen>{{"Last Server Address", "string", "changed"},
                                                          {"Last Server Address", "string", "second"}}));
}

TEST_F(OptionsFile, AFirstItemOfTheWrongTypeDoesNotHideALaterGoodOne)
{
    // The type is checked before the first match wins: the string item is passed over and the
    // search goes on to the numeric one.
    WriteText(file(), FileWithItems(Item("Start Minimized", "string", "x") +
                                    Item("Start Minimized", "numeric", "1")));
    EXPECT_EQ(open().GetOptionNumber(COptions::StartMinimized), 1);
}

TEST_F(OptionsFile, WritingKeepsOtherElementsAndItems)
{
    WriteText(file(), "<QuarrowServer><Window x=\"3\">kept</Window><Settings>" +
                          Item("Custom Thing", "string", "mine") + Item("Start Minimized", "numeric", "1") +
                          "</Settings></QuarrowServer>");
    COptions options = open();
    options.SetOptionNumber(COptions::StartMinimized, 0);
    options.SetOptionText(COptions::LastServerAddress, "10.1.2.3");
    // An existing item keeps its place, a new one goes to the end, and an item with a name unknown
    // to the program stays as it was.
    EXPECT_EQ(ItemsInFile(file()), (std::vector<ItemSeen>{{"Custom Thing", "string", "mine"},
                                                          {"Start Minimized", "numeric", "0"},
                                                          {"Last Server Address", "string", "10.1.2.3"}}));
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.LoadFile(file().c_str()), tinyxml2::XML_SUCCESS);
    // Window stands outside Settings, so this shows that a save carries over the rest of the
    // document too, attributes and text included.
    const auto* window = doc.FirstChildElement("QuarrowServer")->FirstChildElement("Window");
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(window->Attribute("x"), "3");
    EXPECT_STREQ(window->GetText(), "kept");
}

TEST_F(OptionsFile, StrayTextAfterTheRootDoesNotSpoilTheFile)
{
    // The stray text follows a complete root, so the file must count as usable and not be set
    // aside as damaged.
    WriteText(file(), FileWithItems(Item("Start Minimized", "numeric", "1")) + "junk\">after</Item>tail");
    COptions options = open();
    EXPECT_EQ(options.GetOptionNumber(COptions::StartMinimized), 1);
    options.SetOptionNumber(COptions::FilenameDisplay, 1);
    EXPECT_EQ(ItemsInFile(file()), (std::vector<ItemSeen>{{"Start Minimized", "numeric", "1"},
                                                          {"Filename Display", "numeric", "1"}}));
    EXPECT_EQ(open().GetOptionNumber(COptions::StartMinimized), 1);
}

TEST_F(OptionsFile, TheFileIsReadOnceButEachWriteKeepsOthersChanges)
{
    COptions options = open();
    // This first read loads the file; later reads by the same object are answered from memory.
    EXPECT_EQ(options.GetOptionNumber(COptions::StartMinimized), 0);
    // Another program changes the file meanwhile.
    WriteText(file(), FileWithItems(Item("Start Minimized", "numeric", "1")));
    // Still 0 although the file now says 1.
    EXPECT_EQ(options.GetOptionNumber(COptions::StartMinimized), 0);
    options.SetOptionNumber(COptions::FilenameDisplay, 1);
    // The save takes the file as it now stands and changes only the option being set. Writing out
    // the remembered values instead would have put Start Minimized back to 0.
    EXPECT_EQ(ItemsInFile(file()), (std::vector<ItemSeen>{{"Start Minimized", "numeric", "1"},
                                                          {"Filename Display", "numeric", "1"}}));
}

TEST_F(OptionsFile, TextsKeepMarkupCharactersAndChinese)
{
    // Left unescaped, these characters would end the text early or break the markup, and the
    // Chinese part needs its bytes kept unchanged.
    const std::string text = "<a & \"b\"> 服务器";
    open().SetOptionText(COptions::LastServerAddress, text);
    EXPECT_EQ(open().GetOptionText(COptions::LastServerAddress), text);
}

// The lines the settings report, as they come.
struct Reported
{
    std::vector<std::pair<std::string, int>> lines;
    void Attach(COptions& options)
    {
        // The lambda holds a pointer to this object, so it must stay where it is for as long as
        // the options may report.
        options.SetReporter([this](const std::string& text, int type) { lines.emplace_back(text, type); });
    }
};

TEST_F(OptionsFile, AnUnreadableFileIsKeptAsideAndAFreshOneStarted)
{
    // The contents range from no bytes at all to well-formed XML under another root name. All of
    // them must be treated alike: defaults, a copy aside, one report and a working new file.
    const struct
    {
        const char* why;
        std::string content;
    } cases[] = {
        {"truncated", "<QuarrowServer><Settings>" + Item("Start Minimized", "numeric", "1")},
        {"wrong root", "<Other><Settings>" + Item("Start Minimized", "numeric", "1") + "</Settings></Other>"},
        {"junk", "\x01\x02garbage\xff"},
        {"empty", ""},
        {"too deep", "<QuarrowServer>" + Repeated("<a>", 2000)},
    };
    for (const auto& c : cases) {
        // Empties the folder so that the count of copies below covers this case alone.
        std::filesystem::remove_all(m_dir.path());
        std::filesystem::create_directories(m_dir.path());
        WriteText(file(), c.content);
        COptions options = open();
        Reported reported;
        reported.Attach(options);
        EXPECT_EQ(options.GetOptionNumber(COptions::StartMinimized), 0) << c.why;
        options.SetOptionNumber(COptions::StartMinimized, 1);
        // A second object proves that the new file was really written and can be read.
        EXPECT_EQ(COptions(file(), keyFile()).GetOptionNumber(COptions::StartMinimized), 1) << c.why;

        std::vector<std::filesystem::path> aside;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.path())) {
            // Matched by its beginning, since the rest of the name is not fixed in advance.
            if (entry.path().filename().string().starts_with("Quarrow Server Interface.xml.damaged-")) {
                aside.push_back(entry.path());
            }
        }
        ASSERT_EQ(aside.size(), 1u) << c.why;
        EXPECT_EQ(ReadText(aside[0]), c.content) << c.why;
        // The read and the save after it must give one line between them, and that line has to
        // name the copy so the user can find it.
        ASSERT_EQ(reported.lines.size(), 1u) << c.why;
        EXPECT_EQ(reported.lines[0].second, 1);
        EXPECT_NE(reported.lines[0].first.find(aside[0].string()), std::string::npos)
            << reported.lines[0].first;
    }
}

TEST_F(OptionsFile, AFileFarLargerThanItsItemsIsKeptAsideNotReadWhole)
{
    // Every save rereads and rewrites the whole file; at 200 MB the end took seconds.
    const std::string filler = Repeated("<Other>" + std::string(1000, 'x') + "</Other>", 1100);
    // Each filler element is 7 + 1000 + 8 = 1015 bytes, so 1100 of them make 1116500, above the
    // 1048576 bytes of 1 MiB. The one real item comes first, so only the size can keep it from
    // being used.
    WriteText(file(), FileWithItems(Item("Last Server Port", "numeric", "21")) + filler);
    COptions options = open();
    Reported reported;
    reported.Attach(options);
    // The stored 21 is not used, even though it stands at the very start.
    EXPECT_EQ(options.GetOptionNumber(COptions::LastServerPort), 14147);
    ASSERT_EQ(reported.lines.size(), 1u);
    EXPECT_NE(reported.lines[0].first.find("文件过大"), std::string::npos) << reported.lines[0].first;
    options.SetOptionNumber(COptions::UserSorting, 2);
    EXPECT_EQ(ItemsInFile(file()), (std::vector<ItemSeen>{{"User Sorting", "numeric", "2"}}));
    // Kept whole beside it.
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.path())) {
        // Adds 1 for each copy over 1 MiB, so a copy cut short below that size would not be
        // counted.
        aside += entry.path().filename().string().find(".damaged-") != std::string::npos &&
                 entry.file_size() > (1u << 20);
    }
    EXPECT_EQ(aside, 1);

    // Grown so by another program during the run: left alone, and said with the reason.
    WriteText(file(), FileWithItems("") + filler);
    // Here the size is met on a save, not on the first read, so the file is neither moved aside
    // nor replaced: the save is given up and reported.
    options.SetOptionNumber(COptions::UserSorting, 3);
    ASSERT_EQ(reported.lines.size(), 2u);
    EXPECT_NE(reported.lines[1].first.find("文件过大"), std::string::npos) << reported.lines[1].first;
    // The unchanged size shows that the other program's content was not overwritten.
    EXPECT_EQ(std::filesystem::file_size(file()), (FileWithItems("") + filler).size());
}

TEST_F(OptionsFile, ADirectoryInPlaceOfTheFileGivesDefaults)
{
    std::filesystem::create_directory(file());
    COptions options = open();
    Reported reported;
    reported.Attach(options);
    EXPECT_EQ(options.GetOptionNumber(COptions::LastServerPort), 14147);
    options.SetOptionNumber(COptions::LastServerPort, 21);
    // The new value holds for this run even though it could not be stored.
    EXPECT_EQ(options.GetOptionNumber(COptions::LastServerPort), 21);
    EXPECT_TRUE(std::filesystem::is_directory(file()));
    // Said once, when reading; saves that fail for the same reason add nothing.
    ASSERT_EQ(reported.lines.size(), 1u);
    EXPECT_EQ(reported.lines[0].second, 1);
    EXPECT_NE(reported.lines[0].first.find(file().string()), std::string::npos) << reported.lines[0].first;
}

TEST_F(OptionsFile, IndexesOutsideTheTableAreHarmless)
{
    COptions options = open();
    // After a read the file exists with an empty root, so ItemsInFile has something to parse even
    // when the calls below write nothing.
    options.GetOptionNumber(COptions::StartMinimized);
    // One before the first option, one past the last, and a negative index. Sets are ignored, and
    // reads give an empty text or 0.
    for (int index : {0, kOptionCount + 1, -1}) {
        options.SetOptionText(index, "x");
        options.SetOptionNumber(index, 5);
        EXPECT_EQ(options.GetOptionText(index), "");
        EXPECT_EQ(options.GetOptionNumber(index), 0);
    }
    EXPECT_TRUE(ItemsInFile(file()).empty());
}

// Makes every file write past `bytes` fail, as a full disk would.
class FileSizeLimit
{
public:
    // The limit covers every file the process writes, test output included, so keep the scope of
    // this object as small as possible.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        // By default SIGXFSZ ends the process. With the signal ignored, the write fails with EFBIG
        // instead, which is the error the tests need.
        m_savedHandler = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        // Only the soft limit is lowered. An unprivileged process cannot raise a lowered hard
        // limit again, and then the destructor could not restore it.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        ::signal(SIGXFSZ, m_savedHandler);
    }

private:
    rlimit m_saved{};
    sighandler_t m_savedHandler;
};

TEST_F(OptionsFile, AWriteThatFailsLeavesTheOldFileWhole)
{
    COptions options = open();
    options.SetOptionText(COptions::LastServerAddress, "old.example");
    const std::string before = ReadText(file());
    Reported reported;
    reported.Attach(options);
    {
        // 16 spare bytes let the old content through but not 4096 more, so the write fails partway
        // and not at the start.
        FileSizeLimit limit(before.size() + 16);
        options.SetOptionText(COptions::LastServerAddress, std::string(4096, 'x'));
    }
    EXPECT_EQ(ReadText(file()), before);
    // The value that could not be saved is still in use in memory.
    EXPECT_EQ(options.GetOptionText(COptions::LastServerAddress), std::string(4096, 'x'));
    EXPECT_EQ(reported.lines.size(), 1u);
    // No temporary file is left behind.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.path())) {
        names.push_back(entry.path().filename().string());
    }
    // The exact list also shows that no key folder appears when no password has been saved.
    EXPECT_EQ(names, (std::vector<std::string>{"Quarrow Server Interface.xml"}));
}

TEST_F(OptionsFile, WritesThroughASymbolicLinkToItsFile)
{
    const auto real = m_dir.path() / "real.xml";
    WriteText(real, "<QuarrowServer/>");
    std::filesystem::create_symlink(real, file());
    open().SetOptionNumber(COptions::StartMinimized, 1);
    // A save that put a new file under the link's name would turn the link into a regular file and
    // leave real.xml unchanged.
    EXPECT_TRUE(std::filesystem::is_symlink(file()));
    EXPECT_EQ(ItemsInFile(real), (std::vector<ItemSeen>{{"Start Minimized", "numeric", "1"}}));
}

TEST_F(OptionsFile, TheStartRemovesCopiesThatSavesKilledMidWriteLeft)
{
    // A child that ends at once and is waited for supplies the id of a process that is no longer
    // running. It leaves through _exit so that it does not flush the parent's buffered output or
    // run its exit handlers a second time.
    const pid_t gone = ::fork();
    if (gone == 0) {
        ::_exit(0);
    }
    ::waitpid(gone, nullptr, 0);
    WriteText(file(), "<QuarrowServer/>");
    const std::string name = file().filename().string();
    // The name carries the id of the process that wrote the copy, here the one that has ended.
    const auto settingsCopy = m_dir.path() / ("." + name + ".~" + std::to_string(gone) + "-1");
    std::filesystem::create_directories(keyFile().parent_path());
    const auto keyCopy = keyFile().parent_path() / (".password.key.~" + std::to_string(gone) + "-2");
    // An earlier version's copy, with the sealed password, from a save killed an hour ago.
    const auto earlierCopy = m_dir.path() / ("." + name + ".x1Y2z3");
    for (const auto& copy : {settingsCopy, keyCopy, earlierCopy}) {
        WriteText(copy,
                  "<QuarrowServer><Settings><Item name=\"Last Server Password\" type=\"string\">sealed:...");
    }
    // This copy's name has no process id, so its age has to show that it was left behind. A new
    // timestamp could belong to a save still going on.
    std::filesystem::last_write_time(earlierCopy,
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    open().GetOptionNumber(COptions::StartMinimized);
    for (const auto& copy : {settingsCopy, keyCopy, earlierCopy}) {
        EXPECT_FALSE(std::filesystem::exists(copy)) << copy;
    }
}

TEST_F(OptionsFile, ReportsWaitForTheReporterThenGoStraightToIt)
{
    COptions options = open();
    // With no reporter set, lines are held back. Setting one delivers them in order with their
    // types, and later lines go straight through.
    options.Report("first", 1);
    options.Report("second", 0);
    std::vector<std::pair<std::string, int>> lines;
    options.SetReporter([&](const std::string& text, int type) { lines.emplace_back(text, type); });
    options.Report("third", 1);
    EXPECT_EQ(lines, (std::vector<std::pair<std::string, int>>{{"first", 1}, {"second", 0}, {"third", 1}}));
}

TEST_F(OptionsFile, AFailedSaveIsReportedOncePerKindUntilASaveWorks)
{
    COptions options = open();
    // Makes sure the file exists, because saveTooLarge takes its limit from the file's current
    // size.
    options.GetOptionNumber(COptions::StartMinimized);
    Reported reported;
    reported.Attach(options);
    const auto saveTooLarge = [&] {
        FileSizeLimit limit(ReadText(file()).size() + 16);
        options.SetOptionText(COptions::LastServerAddress, std::string(4096, 'x'));
    };
    saveTooLarge();
    // The same failure again, which must add no second line.
    saveTooLarge();
    ASSERT_EQ(reported.lines.size(), 1u);
    EXPECT_EQ(reported.lines[0].second, 1);
    EXPECT_NE(reported.lines[0].first.find(file().string()), std::string::npos);
    // The line has to give the system's own reason besides the path.
    EXPECT_NE(reported.lines[0].first.find(std::generic_category().message(EFBIG)), std::string::npos)
        << reported.lines[0].first;

    // Another kind is said too.
    const auto blocked = m_dir.path() / "file" / "settings.xml";
    // A regular file where the parent folder should be, so the save fails for a reason other than
    // size.
    WriteText(m_dir.path() / "file", "a file where a folder should be");
    COptions elsewhere(blocked, keyFile());
    Reported other;
    other.Attach(elsewhere);
    elsewhere.SetOptionNumber(COptions::StartMinimized, 1);
    elsewhere.SetOptionNumber(COptions::StartMinimized, 0);
    EXPECT_EQ(other.lines.size(), 1u);
    EXPECT_EQ(elsewhere.GetOptionNumber(COptions::StartMinimized), 0);

    // Once a save has worked, the next failure is news again.
    options.SetOptionNumber(COptions::StartMinimized, 1);
    // The limit is measured on the file as it is now. This fails only because the successful save
    // did not bring along the long address from before; with it in the file, the same text would
    // fit.
    saveTooLarge();
    EXPECT_EQ(reported.lines.size(), 2u);
}

TEST_F(OptionsFile, WritesOfABatchGoToTheFileTogetherAtItsEnd)
{
    COptions options = open();
    options.SetOptionNumber(COptions::StartMinimized, 1);
    const std::string before = ReadText(file());
    {
        // Holds back saves until it goes out of scope, while the values set meanwhile can be read
        // at once.
        COptionsWriteBatch batch(options);
        options.SetOptionNumber(COptions::UserSorting, 2);
        options.SetOptionText(COptions::MainWindowGeometry, "first");
        {
            // The end of an inner batch must not save. Only the end of the outermost one does, as
            // the comparison with the earlier content shows.
            COptionsWriteBatch inner(options);
            options.SetOptionText(COptions::MainWindowGeometry, "second");
        }
        EXPECT_EQ(options.GetOptionText(COptions::MainWindowGeometry), "second");
        EXPECT_EQ(ReadText(file()), before) << "nothing saved before the batch ends";
    }
    // The value "first" never reaches the file: it was replaced in memory before the outer batch
    // ended.
    EXPECT_EQ(ItemsInFile(file()), (std::vector<ItemSeen>{{"Start Minimized", "numeric", "1"},
                                                          {"User Sorting", "numeric", "2"},
                                                          {"Main Window Geometry", "string", "second"}}));
}

TEST_F(OptionsFile, ARemovedFileIsStartedAgainOnTheNextSave)
{
    COptions options = open();
    options.SetOptionNumber(COptions::StartMinimized, 1);
    std::filesystem::remove(file());
    options.SetOptionNumber(COptions::UserSorting, 2);
    // Start Minimized is gone although this object set it earlier: a save writes the option being
    // set, not everything it remembers.
    EXPECT_EQ(ItemsInFile(file()), (std::vector<ItemSeen>{{"User Sorting", "numeric", "2"}}));
}

} // namespace
