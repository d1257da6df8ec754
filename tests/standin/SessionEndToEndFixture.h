#pragma once
// The interface's real session against a real stand-in: the main frame over a fake window, a
// real connection list and settings in a temporary folder, talking over loopback and driven by
// the thread's own message loop. Data dialogs parse and build the real blocks.

#include "local/Options.h"
#include "platform/MessageLoop.h"
#include "session/AdminSocket.h"
#include "session/FakeMainWindow.h"
#include "session/MainFrame.h"
#include "session/PumpLoop.h"
#include "standin/StandinTestSupport.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

inline const std::string kVersionLine = "Quarrow Server Interface end-to-end";
inline const t_fakeline kConnecting{"正在连接到服务器...", 0};
inline const t_fakeline kReconnecting{"正在重新连接到服务器...", 0};
inline const t_fakeline kAwaitingAuth{"已连接，正在等待验证", 0};
inline const t_fakeline kLoggedOn{"已登录", 0};
inline const t_fakeline kConnectionClosed{"与服务器的连接被关闭。", 1};
inline const t_fakeline kConnectionLost{"错误: 丢失与服务器的连接...", 1};
inline const t_fakeline kReconnectArmed{"在 5 秒后尝试重新连接", 0};

inline bool ParseInto(const std::uint8_t* data, std::size_t length, CServerSettings& settings)
{
    return settings.ParseSettingsBlock(data, length);
}

inline std::optional<std::vector<std::uint8_t>> BuildFrom(const CServerSettings& settings)
{
    return settings.BuildSettingsBlock();
}

inline bool ParseInto(const std::uint8_t* data, std::size_t length, Accounts& accounts)
{
    return ParseAccountsBlock(data, length, accounts.groups, accounts.users);
}

inline std::optional<std::vector<std::uint8_t>> BuildFrom(const Accounts& accounts)
{
    std::vector<std::uint8_t> block;
    if (!BuildAccountsBlock(accounts.groups, accounts.users, block)) {
        return std::nullopt;
    }
    return block;
}

// What the user does in a block dialog: edits what it shows (true for OK, false for Cancel).
// `mangle`, when set, spoils the built block on its way out.
template <class Data> struct t_blockscript
{
    std::function<bool(Data&)> edit;
    std::function<void(std::vector<std::uint8_t>&)> mangle;
};

// A settings or accounts dialog that parses the block with the interface's own codec, lets the
// script edit it, and builds the block from the result. `seen` receives what it parsed.
template <class Data> class BlockDialog : public DataDialogInterface
{
public:
    BlockDialog(t_blockscript<Data> script, Data& seen) : m_script(std::move(script)), m_seen(seen) {}

    bool ParseBlock(const std::uint8_t* data, std::size_t length) override
    {
        Data parsed;
        if (!ParseInto(data, length, parsed)) {
            return false;
        }
        m_data = parsed;
        m_seen = parsed;
        return true;
    }
    bool ShowModal() override { return m_script.edit && m_script.edit(m_data); }
    std::optional<std::vector<std::uint8_t>> BuildBlock() override
    {
        auto block = BuildFrom(m_data);
        if (block && m_script.mangle) {
            m_script.mangle(*block);
        }
        return block;
    }

private:
    t_blockscript<Data> m_script;
    Data& m_seen;
    Data m_data;
};

// A fake window whose settings and accounts dialogs are real block editors.
class EndToEndWindow : public FakeMainWindow
{
public:
    t_blockscript<CServerSettings> settingsScript;
    t_blockscript<Accounts> accountsScript;
    CServerSettings seenSettings;
    Accounts seenAccounts;
    std::vector<DataDialogKind> createdKinds;

    std::unique_ptr<DataDialogInterface> CreateDataDialog(DataDialogKind kind, bool /*isLocal*/) override
    {
        createdKinds.push_back(kind);
        if (kind == DataDialogKind::Settings) {
            return std::make_unique<BlockDialog<CServerSettings>>(settingsScript, seenSettings);
        }
        return std::make_unique<BlockDialog<Accounts>>(accountsScript, seenAccounts);
    }
};

inline void PrintTo(const t_fakeline& line, std::ostream* out)
{
    *out << line.type << ": " << line.text;
}

inline std::string Describe(const std::vector<t_fakeline>& lines)
{
    std::string all;
    for (const auto& line : lines) {
        all += std::to_string(line.type) + ": " + line.text + "\n";
    }
    return all;
}

// The real frame, counting the replies it gets by ID.
class EndToEndFrame : public CMainFrame
{
public:
    using CMainFrame::CMainFrame;
    void ParseReply(int commandId, const unsigned char* payload, std::size_t length) override
    {
        ++replies[commandId];
        CMainFrame::ParseReply(commandId, payload, length);
    }
    std::map<int, int> replies;
};

// One session under test: construct it, start the stand-in, connect. The destructor closes the
// session and checks that the stand-in ends cleanly.
class EndToEndSession
{
public:
    static constexpr unsigned kReconnectDelayMs = 100;

    EndToEndSession()
    {
        // Timers run on a clock the test can move forward, so a 10 s keep-alive takes no time.
        CMessageLoop::ForThread().SetClockForTesting(
            [this] { return CMessageLoop::Clock::now() + m_clockOffset; });
        options = new COptions(folder.File("Quarrow Server Interface.xml"), folder.File("key"));
        frame = std::make_unique<EndToEndFrame>(std::unique_ptr<COptions>(options), users, window);
        frame->SetReconnectDelayForTesting(kReconnectDelayMs);
    }

    ~EndToEndSession()
    {
        frame.reset();
        // Let notices of deleted sockets drain before the next session.
        CMessageLoop::ForThread().ProcessEvents(0);
        CMessageLoop::ForThread().SetClockForTesting(nullptr);
        observer.Disconnect();
        if (m_started) {
            ExpectCleanExit(standin);
        }
    }

    EndToEndSession(const EndToEndSession&) = delete;
    EndToEndSession& operator=(const EndToEndSession&) = delete;
    // Starts the stand-in with its state in memory only.
    void StartStandin(std::vector<std::string> args, const std::vector<std::string>& env = {})
    {
        args.push_back("--no-state-file");
        ASSERT_TRUE(standin.Start(args, env)) << standin.StartError();
        m_started = true;
    }

    // Saves the stand-in as the last server and creates the window, which connects at once.
    void Connect(const std::string& password)
    {
        options->SetOptionText(COptions::LastServerAddress, "127.0.0.1");
        options->SetOptionNumber(COptions::LastServerPort, standin.Port());
        options->SetOptionText(COptions::LastServerPassword, password);
        options->SetOptionNumber(COptions::AlwaysUseLastServer, 1);
        frame->OnCreate(kVersionLine);
    }

    // Connects and waits until logged on with the server's state word and full list in.
    void LogOn(const std::string& password = "")
    {
        Connect(password);
        // Logged on is the server's reply 0: with a challenge the socket counts itself logged on
        // as soon as it has answered.
        ASSERT_TRUE(Pump([&] { return frame->replies[0] > 0; })) << Describe(window.lines);
        Sync();
    }

    // Runs the loop until done() holds or the time is up; returns done().
    static bool Pump(const std::function<bool()>& done, int timeoutMs = 5000)
    {
        return PumpLoopUntil(done, timeoutMs);
    }

    // Moves the timers' clock forward.
    void AdvanceClock(std::chrono::milliseconds by) { m_clockOffset += by; }

    // Sends a keep-alive and waits for its answer: the server has then answered everything it
    // was sent before, and the interface has handled those answers.
    void Sync()
    {
        const int answered = frame->replies[8];
        ASSERT_TRUE(frame->SendCommand(AdminMessageId::KeepAlive));
        ASSERT_TRUE(Pump([&] { return frame->replies[8] > answered; })) << Describe(window.lines);
    }

    // Waits until the stand-in's own full list holds `count` sessions.
    void WaitForStandinSessions(int count)
    {
        ASSERT_TRUE(observer.Connect(standin.Port()));
        ASSERT_TRUE(observer.LogOn(""));
        for (int attempt = 0; attempt < 250; ++attempt) {
            CUsersListCtrl list;
            auto payload = observer.Request(3, std::string(1, '\0'));
            ASSERT_TRUE(payload && ApplyUserControl(list, *payload));
            if (list.RowCount() >= count) {
                standinIds.clear();
                for (int row = 0; row < list.RowCount(); ++row) {
                    standinIds.push_back(list.ConnectionAt(row)->id);
                }
                std::sort(standinIds.begin(), standinIds.end());
                observer.Disconnect();
                return;
            }
            Pump([] { return false; }, 20);
        }
        FAIL() << "the stand-in never had " << count << " sessions";
    }

    // The listed connections' IDs, ascending.
    std::vector<std::int32_t> ListedIds() const
    {
        std::vector<std::int32_t> ids;
        for (int row = 0; row < users.RowCount(); ++row) {
            ids.push_back(users.ConnectionAt(row)->id);
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    TempFolder folder;
    StandinProcess standin;
    RawAdminClient observer;
    std::vector<std::int32_t> standinIds;
    EndToEndWindow window;
    CUsersListCtrl users;
    COptions* options = nullptr; // owned by the frame
    std::unique_ptr<EndToEndFrame> frame;

private:
    std::chrono::milliseconds m_clockOffset{0};
    bool m_started = false;
};
