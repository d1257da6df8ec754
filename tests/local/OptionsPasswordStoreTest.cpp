// The saved password in the desktop's secret store: the settings file only notes it is kept
// there; until the store has taken it, and when it does not, the file holds it sealed. The store
// is asked only when a password is saved or wanted for connecting, and never waited for.
#include "OptionsTestSupport.h"
#include "local/Options.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

namespace {

// An in-memory store that can stop answering, or hold its answers until the test lets them go
// (as a keyring that asks for its own password first); it counts what it was asked.
struct t_storestate
{
    std::map<std::string, std::string> entries;
    bool answers = true;
    bool holdsAnswers = false;
    std::vector<std::function<void()>> held;
    int calls = 0;

    // An answer of a store that is gone is dropped, as the real store's is.
    void Answer(const std::shared_ptr<bool>& storeAlive, std::function<void()> answerNow)
    {
        std::function<void()> answer = [alive = std::weak_ptr<bool>(storeAlive), answerNow] {
            if (!alive.expired()) {
                answerNow();
            }
        };
        if (holdsAnswers) {
            held.push_back(std::move(answer));
        } else {
            answer();
        }
    }
    void Release()
    {
        for (const auto& answer : std::exchange(held, {})) {
            answer();
        }
    }
};

class FakeStore : public CPasswordStore
{
public:
    // The state is shared and not owned, because the settings own the store and destroy it with
    // each run. The entries outlive it, as those of a real desktop store outlive the program.
    explicit FakeStore(std::shared_ptr<t_storestate> state) : m_state(std::move(state)) {}

    void Read(const std::string& key, ReadDone done) override
    {
        ++m_state->calls;
        m_state->Answer(m_alive, [state = m_state, key, done] {
            const auto found = state->entries.find(key);
            if (!state->answers) {
                done({t_storedpassword::Outcome::NoAnswer, {}, "no provider"});
            } else if (found == state->entries.end()) {
                done({t_storedpassword::Outcome::NotFound, {}, {}});
            } else {
                done({t_storedpassword::Outcome::Found, found->second, {}});
            }
        });
    }
    void Write(const std::string& key, std::string_view password, WriteDone done) override
    {
        ++m_state->calls;
        m_state->Answer(m_alive, [state = m_state, key, password = std::string(password), done] {
            if (state->answers) {
                state->entries[key] = password;
            }
            done(state->answers, state->answers ? "" : "no provider");
        });
    }
    void Remove(const std::string& key) override
    {
        ++m_state->calls;
        if (m_state->answers) {
            m_state->entries.erase(key);
        }
    }

private:
    std::shared_ptr<t_storestate> m_state;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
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

    // The password as the main window gets it at start: once the store has answered.
    static std::string fetched(COptions& options)
    {
        bool ready = false;
        options.FetchPassword([&ready] { ready = true; });
        EXPECT_TRUE(ready);
        return options.GetOptionText(COptions::LastServerPassword);
    }

    int errorLines() const
    {
        int count = 0;
        for (const auto& line : lines) {
            count += line.second != 0 ? 1 : 0;
        }
        return count;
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
    ASSERT_EQ(store->entries.size(), 1u);
    EXPECT_EQ(store->entries.begin()->second, "hunter3");
    const std::string content = ReadText(file());
    EXPECT_EQ(content.find("hunter"), std::string::npos) << content;
    EXPECT_EQ(content.find(kSealedPasswordPrefix), std::string::npos) << content;
    EXPECT_NE(content.find(kPasswordInStoreMarker), std::string::npos) << content;

    auto second = run();
    EXPECT_EQ(fetched(*second), "hunter3");
    EXPECT_EQ(linesContaining("管理密码保存在桌面密钥环中"), 2) << "once per run";

    // Saving an empty password leaves nothing behind in the store either.
    run()->SetOptionText(COptions::LastServerPassword, "");
    EXPECT_TRUE(store->entries.empty());
    auto third = run();
    EXPECT_EQ(fetched(*third), "");
    EXPECT_EQ(errorLines(), 0);
}

TEST_F(OptionsPasswordStore, UntilTheStoreAnswersThePasswordIsSealedInTheFile)
{
    store->holdsAnswers = true;
    {
        // The program ends while the keyring still asks for its own password.
        auto options = run();
        options->SetOptionText(COptions::LastServerPassword, "hunter2");
        const std::string content = ReadText(file());
        EXPECT_EQ(content.find("hunter2"), std::string::npos) << content;
        EXPECT_NE(content.find(kSealedPasswordPrefix), std::string::npos) << content;
        EXPECT_EQ(options->GetOptionText(COptions::LastServerPassword), "hunter2");
    }
    store->Release(); // an answer after the end goes nowhere
    EXPECT_EQ(ReadText(file()).find(kPasswordInStoreMarker), std::string::npos);
    auto next = run(false);
    EXPECT_EQ(fetched(*next), "hunter2");

    // An answer for a password saved over since is dropped; the later one's answer counts.
    auto options = run();
    options->SetOptionText(COptions::LastServerPassword, "older");
    options->SetOptionText(COptions::LastServerPassword, "newer");
    store->Release();
    EXPECT_EQ(store->entries.begin()->second, "newer");
    EXPECT_NE(ReadText(file()).find(kPasswordInStoreMarker), std::string::npos);
    EXPECT_EQ(options->GetOptionText(COptions::LastServerPassword), "newer");
}

TEST_F(OptionsPasswordStore, TheStartWaitsForTheStoreWithoutBlocking)
{
    run()->SetOptionText(COptions::LastServerPassword, "hunter2");
    store->holdsAnswers = true;
    store->calls = 0;
    auto options = run();
    EXPECT_EQ(options->GetOptionNumber(COptions::LastServerPort), 14147);
    options->SetOptionNumber(COptions::UserSorting, 3);
    EXPECT_EQ(store->calls, 0) << "only a wanted password asks the store";
    int ready = 0;
    options->FetchPassword([&ready] { ++ready; });
    options->FetchPassword([&ready] { ++ready; });
    EXPECT_EQ(ready, 0);
    EXPECT_EQ(options->GetOptionText(COptions::LastServerPassword), "") << "not there yet";
    store->Release();
    EXPECT_EQ(ready, 2);
    EXPECT_EQ(store->calls, 1);
    EXPECT_EQ(options->GetOptionText(COptions::LastServerPassword), "hunter2");

    // A password saved while the store is being asked stands.
    auto again = run();
    again->FetchPassword([] {});
    again->SetOptionText(COptions::LastServerPassword, "typed");
    store->Release();
    EXPECT_EQ(again->GetOptionText(COptions::LastServerPassword), "typed");
}

TEST_F(OptionsPasswordStore, OrdinarySavesNeverAskTheStore)
{
    const struct
    {
        const char* earlier;
        bool sealed;
    } cases[] = {{"clear text", false}, {"sealed", true}};
    for (const auto& c : cases) {
        store->calls = 0;
        if (c.sealed) {
            run(false)->SetOptionText(COptions::LastServerPassword, "old-secret");
        } else {
            WriteText(file(), PasswordItem("old-secret"));
        }
        lines.clear();
        auto options = run();
        // What the settings dialog's OK and the end of the program write.
        for (int i = 0; i < 3; ++i) {
            options->SetOptionNumber(COptions::StartMinimized, i % 2);
            options->SetOptionNumber(COptions::UserSorting, 17);
        }
        EXPECT_EQ(fetched(*options), "old-secret") << c.earlier;
        EXPECT_EQ(store->calls, 0) << c.earlier;
        EXPECT_EQ(errorLines(), 0) << c.earlier;
        const std::string content = ReadText(file());
        EXPECT_EQ(content.find("old-secret"), std::string::npos) << content;
        EXPECT_NE(content.find(kSealedPasswordPrefix), std::string::npos) << content;
        // The administrator saves it: now it goes into the store.
        options->SetOptionText(COptions::LastServerPassword,
                               options->GetOptionText(COptions::LastServerPassword));
        EXPECT_EQ(store->calls, 1) << c.earlier;
        EXPECT_NE(ReadText(file()).find(kPasswordInStoreMarker), std::string::npos) << c.earlier;
        std::filesystem::remove(file());
    }
}

TEST_F(OptionsPasswordStore, WithoutAStoreThePasswordIsSealedAndThatIsSaidOncePlainly)
{
    const struct
    {
        const char* why;
        bool attached;
        const char* said;
    } cases[] = {
        {"a store that does not take it", true, "桌面密钥环没有保存管理密码 (no provider)"},
        {"no store at all", false, "没有可用的桌面密钥环"},
    };
    store->answers = false;
    for (const auto& c : cases) {
        store->calls = 0;
        lines.clear();
        auto options = run(c.attached);
        options->SetOptionText(COptions::LastServerPassword, "hunter2");
        options->SetOptionNumber(COptions::StartMinimized, 1);
        options->SetOptionText(COptions::LastServerPassword, "hunter3");
        EXPECT_EQ(store->calls, c.attached ? 1 : 0) << "a store that failed is not asked again in the run";
        const std::string content = ReadText(file());
        EXPECT_EQ(content.find("hunter"), std::string::npos) << content;
        EXPECT_NE(content.find(kSealedPasswordPrefix), std::string::npos) << content;
        ASSERT_EQ(lines.size(), 1u) << c.why;
        EXPECT_EQ(lines[0].second, 0) << "the log's plain colour: " << c.why;
        EXPECT_NE(lines[0].first.find(c.said), std::string::npos) << lines[0].first;
        EXPECT_NE(lines[0].first.find("加密保存在设置文件中"), std::string::npos) << lines[0].first;

        // The sealed form in the file wins over the store, which now answers but holds nothing.
        store->answers = true;
        auto next = run();
        EXPECT_EQ(fetched(*next), "hunter3") << c.why;
        store->answers = false;
    }
}

TEST_F(OptionsPasswordStore, APasswordTheStoreCannotGiveBackReadsAsEmptyAndIsSaid)
{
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
        auto kept = store->entries;
        if (c.lost) {
            store->entries.clear();
        }
        lines.clear();
        auto options = run(c.attached);
        EXPECT_EQ(fetched(*options), "") << c.why;
        ASSERT_EQ(lines.size(), 1u) << c.why;
        EXPECT_EQ(lines[0].second, 1) << c.why;
        EXPECT_NE(lines[0].first.find("重新输入"), std::string::npos) << lines[0].first;
        store->entries = kept;
    }
}

} // namespace
