// The saved password in the desktop's secret store: the settings file only notes it is kept
// there, earlier passwords move in at the first save, and a store that does not answer leaves
// the sealed form in the file.
#include "OptionsTestSupport.h"
#include "local/Options.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

namespace {

// An in-memory store that can stop answering; it counts what it was asked.
struct t_storestate
{
    // Passwords by key. The tests look at this map directly to see what really reached the store.
    std::map<std::string, std::string> entries;
    bool answers = true;
    // Calls are counted even when the store does not answer, so a test can tell whether it was
    // asked at all.
    int calls = 0;
};

class FakeStore : public CPasswordStore
{
public:
    // The state is shared and not owned, because the settings own the store and destroy it with
    // each run. The entries outlive it, as those of a real desktop store outlive the program.
    explicit FakeStore(std::shared_ptr<t_storestate> state) : m_state(std::move(state)) {}

    t_storedpassword Read(const std::string& key) override
    {
        ++m_state->calls;
        if (!m_state->answers) {
            // No answer is kept apart from an entry that was not found: one says nothing about the
            // password, the other says it is not there.
            return {t_storedpassword::Outcome::NoAnswer, {}, "no provider"};
        }
        const auto found = m_state->entries.find(key);
        if (found == m_state->entries.end()) {
            return {t_storedpassword::Outcome::NotFound, {}, {}};
        }
        return {t_storedpassword::Outcome::Found, found->second, {}};
    }
    // Writing under an existing key replaces the entry. A store that does not answer changes
    // nothing and returns false.
    bool Write(const std::string& key, std::string_view password) override
    {
        ++m_state->calls;
        if (m_state->answers) {
            m_state->entries[key] = std::string(password);
        }
        return m_state->answers;
    }
    // Removing a key that is not there still counts as success, since the result depends only on
    // whether the store answers.
    bool Remove(const std::string& key) override
    {
        ++m_state->calls;
        if (m_state->answers) {
            m_state->entries.erase(key);
        }
        return m_state->answers;
    }
    // The text is fixed so that a test can look for it in the reported lines.
    std::string LastError() const override { return "no provider"; }

private:
    std::shared_ptr<t_storestate> m_state;
};

// A settings file with the password in clear text, without the sealed prefix or the store marker.
// The text goes in unescaped.
std::string PasswordItem(const std::string& text)
{
    return "<QuarrowServer><Settings><Item name=\"Last Server Password\" type=\"string\">" + text +
           "</Item></Settings></QuarrowServer>";
}

class OptionsPasswordStore : public ::testing::Test
{
protected:
    std::filesystem::path file() const { return m_dir.path() / "settings.xml"; }

    // A run of the program: its settings with the store attached and its status log lines.
    std::unique_ptr<COptions> run(bool withStore = true)
    {
        auto options = std::make_unique<COptions>(file(), m_dir.path() / "password.key");
        // The reporter is attached before the store, and the lines of successive runs collect in
        // one list. A test that wants those of a single run clears the list first.
        options->SetReporter([this](const std::string& text, int type) { lines.emplace_back(text, type); });
        if (withStore) {
            options->SetPasswordStore(std::make_unique<FakeStore>(store));
        }
        return options;
    }

    // Counts lines, not occurrences, so a line that holds the part twice counts once.
    int linesContaining(const std::string& part) const
    {
        int count = 0;
        for (const auto& line : lines) {
            count += line.first.find(part) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    TempDir m_dir;
    // Held by the fixture so that the entries pass from one run to the next.
    std::shared_ptr<t_storestate> store = std::make_shared<t_storestate>();
    std::vector<std::pair<std::string, int>> lines;
};

TEST_F(OptionsPasswordStore, KeepsThePasswordInTheStoreAndOnlyANoteInTheFile)
{
    auto first = run();
    first->SetOptionText(COptions::LastServerPassword, "hunter2");
    first->SetOptionText(COptions::LastServerPassword, "hunter3");
    // The second save has to use the same key as the first, or the old password would stay in the
    // store.
    ASSERT_EQ(store->entries.size(), 1u);
    EXPECT_EQ(store->entries.begin()->second, "hunter3");
    const std::string content = ReadText(file());
    // The common beginning of both passwords is searched for, so neither may appear in clear text.
    EXPECT_EQ(content.find("hunter"), std::string::npos) << content;
    EXPECT_EQ(content.find(kSealedPasswordPrefix), std::string::npos) << content;
    EXPECT_NE(content.find(kPasswordInStoreMarker), std::string::npos) << content;
    EXPECT_FALSE(std::filesystem::exists(m_dir.path() / "password.key")) << "no key is needed";

    EXPECT_EQ(run()->GetOptionText(COptions::LastServerPassword), "hunter3");
    // Two runs have used the password so far. The first saved it twice and the second read it, and
    // each says where it is kept once.
    EXPECT_EQ(linesContaining("管理密码保存在桌面密钥环中"), 2) << "once per run";

    // Saving an empty password leaves nothing behind in the store either.
    run()->SetOptionText(COptions::LastServerPassword, "");
    // Saving an empty password removes the entry and does not store an empty one.
    EXPECT_TRUE(store->entries.empty());
    EXPECT_EQ(run()->GetOptionText(COptions::LastServerPassword), "");
}

TEST_F(OptionsPasswordStore, AsksTheStoreOnlyWhenThePasswordIsWanted)
{
    run()->SetOptionText(COptions::LastServerPassword, "hunter2");
    // The save above has already asked the store, so the count starts again for the run under
    // test.
    store->calls = 0;
    auto options = run();
    EXPECT_EQ(options->GetOptionNumber(COptions::LastServerPort), 14147);
    options->SetOptionNumber(COptions::UserSorting, 3);
    // Neither reading another option nor saving one may reach the store, which on a real desktop
    // could prompt the user.
    EXPECT_EQ(store->calls, 0);
    EXPECT_EQ(options->GetOptionText(COptions::LastServerPassword), "hunter2");
    EXPECT_EQ(options->GetOptionText(COptions::LastServerPassword), "hunter2");
    // Two reads cost one call, so the password is remembered after the first.
    EXPECT_EQ(store->calls, 1);
}

TEST_F(OptionsPasswordStore, AnEarlierPasswordMovesInWithTheFirstSaveOfAnyItem)
{
    const struct
    {
        const char* earlier;
        bool sealed;
    } cases[] = {{"clear text", false}, {"sealed", true}};
    for (const auto& c : cases) {
        // Emptied in each round, so the single entry found later must come from this round's move.
        store->entries.clear();
        if (c.sealed) {
            // A run without a store leaves the sealed form in the file, which makes the starting
            // point for this case.
            run(false)->SetOptionText(COptions::LastServerPassword, "old-secret");
        } else {
            WriteText(file(), PasswordItem("old-secret"));
        }
        const std::string before = ReadText(file());

        lines.clear();
        auto options = run();
        EXPECT_EQ(options->GetOptionText(COptions::LastServerPassword), "old-secret") << c.earlier;
        // Only a save moves the password, so a run that just reads leaves both the file and the
        // store as they were.
        EXPECT_TRUE(store->entries.empty()) << "reading moves nothing: " << c.earlier;
        // Where it is until the first save: a sealed one is said to be in the file.
        EXPECT_EQ(linesContaining("加密保存在设置文件中"), c.sealed ? 1 : 0) << c.earlier;
        options->SetOptionNumber(COptions::UserSorting, 17);
        options->SetOptionNumber(COptions::UserSorting, 17);
        // The second save finds the password already moved and has nothing more to say.
        EXPECT_EQ(linesContaining("移入桌面密钥环"), 1) << c.earlier;

        ASSERT_EQ(store->entries.size(), 1u) << c.earlier;
        EXPECT_EQ(store->entries.begin()->second, "old-secret");
        const std::string content = ReadText(file());
        EXPECT_EQ(content.find("old-secret"), std::string::npos) << content;
        EXPECT_EQ(content.find(kSealedPasswordPrefix), std::string::npos) << content;
        EXPECT_NE(content.find(kPasswordInStoreMarker), std::string::npos) << content;
        // A new run holds nothing in memory, so the password must come from the store by way of
        // the note in the file.
        auto next = run();
        EXPECT_EQ(next->GetOptionText(COptions::LastServerPassword), "old-secret") << c.earlier;
        EXPECT_EQ(next->GetOptionNumber(COptions::UserSorting), 17);
        // The next round builds its own starting file and must not find this one's marker.
        std::filesystem::remove(file());
    }
}

TEST_F(OptionsPasswordStore, WithoutAnAnsweringStoreThePasswordIsSealedInTheFile)
{
    store->answers = false;
    auto options = run();
    options->SetOptionText(COptions::LastServerPassword, "hunter2");
    options->SetOptionText(COptions::LastServerPassword, "hunter3");
    // The first save makes the one call, which fails. The second goes straight to the sealed form
    // in the file.
    EXPECT_EQ(store->calls, 1) << "a store that failed is not asked again in the run";
    const std::string content = ReadText(file());
    EXPECT_EQ(content.find("hunter"), std::string::npos) << content;
    EXPECT_NE(content.find(kSealedPasswordPrefix), std::string::npos) << content;
    EXPECT_EQ(linesContaining("加密保存在设置文件中"), 1) << "said once";
    // The reason the store gave is passed on to the user, in one line for the whole run.
    EXPECT_EQ(linesContaining("no provider"), 1);

    // The sealed form in the file wins over the store, which now answers but holds nothing.
    store->answers = true;
    // Had the store been asked first, it would have found no entry and the password would have
    // read as empty.
    EXPECT_EQ(run()->GetOptionText(COptions::LastServerPassword), "hunter3");
    // Without any store at all, the same.
    lines.clear();
    EXPECT_EQ(run(false)->GetOptionText(COptions::LastServerPassword), "hunter3");
}

TEST_F(OptionsPasswordStore, APasswordTheStoreCannotGiveBackReadsAsEmptyAndIsSaid)
{
    // After this the file holds just the note, so every case below depends on the store for the
    // password.
    run()->SetOptionText(COptions::LastServerPassword, "hunter2");
    const struct
    {
        const char* why;
        bool answers;
        bool lost;
        bool attached;
    } cases[] = {
        {"store does not answer", false, false, true},
        {"entry gone from the store", true, true, true},
        {"no store this run", true, false, false},
    };
    for (const auto& c : cases) {
        store->answers = c.answers;
        // The entries are copied before a case may clear them and put back at its end, so the next
        // case starts from the same store.
        auto kept = store->entries;
        if (c.lost) {
            store->entries.clear();
        }
        lines.clear();
        // The three cases differ in cause but must end alike: an empty password, no exception, and
        // one line that asks for the password to be entered again.
        EXPECT_EQ(run(c.attached)->GetOptionText(COptions::LastServerPassword), "") << c.why;
        ASSERT_EQ(lines.size(), 1u) << c.why;
        EXPECT_EQ(lines[0].second, 1) << c.why;
        EXPECT_NE(lines[0].first.find("重新输入"), std::string::npos) << lines[0].first;
        store->entries = kept;
    }
}

} // namespace
