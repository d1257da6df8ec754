#pragma once
// A main frame over a fake window, a real connection list and settings in a fresh temporary
// folder, with helpers to run the loop until something has happened.

#include "FakeAdminServer.h"
#include "FakeMainWindow.h"
#include "PumpLoop.h"
#include "local/Options.h"
#include "platform/MessageLoop.h"
#include "session/MainFrame.h"
#include "views/UsersListCtrl.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

class SessionFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/quarrow-session-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_folder = pattern;
        options = new COptions(m_folder / "Quarrow Server Interface.xml", m_folder / "key");
        frame = std::make_unique<CMainFrame>(std::unique_ptr<COptions>(options), users, window);
    }

    void TearDown() override
    {
        frame.reset();
        // Let notices of deleted sockets drain before the next test.
        CMessageLoop::ForThread().ProcessEvents(0);
        std::filesystem::remove_all(m_folder);
    }

    // Runs the loop until done() holds or the time is up; returns done().
    static bool Pump(const std::function<bool()>& done, int timeoutMs = 5000)
    {
        return PumpLoopUntil(done, timeoutMs);
    }

    static void PumpFor(int ms)
    {
        Pump([] { return false; }, ms);
    }

    void SaveServer(unsigned port, const std::string& password, bool always = true)
    {
        options->SetOptionText(COptions::LastServerAddress, "127.0.0.1");
        options->SetOptionNumber(COptions::LastServerPort, port);
        options->SetOptionText(COptions::LastServerPassword, password);
        options->SetOptionNumber(COptions::AlwaysUseLastServer, always ? 1 : 0);
    }

    // Starts the frame against the server with "Always use last server" and waits for the
    // session to be logged on with the state and list requests sent.
    void LogOn(FakeAdminServer& server, const std::string& password)
    {
        SaveServer(server.Port(), password);
        frame->OnCreate("Quarrow Server v0.9.33 beta");
        ASSERT_TRUE(Pump([&] { return frame->IsLoggedOn() && server.PayloadsOf(3).size() == 1; }));
    }

    std::filesystem::path m_folder;
    FakeMainWindow window;
    CUsersListCtrl users;
    COptions* options = nullptr; // owned by the frame
    std::unique_ptr<CMainFrame> frame;
};

// Payload helpers.
inline std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (int value : values) {
        bytes += static_cast<char>(value);
    }
    return bytes;
}

inline std::string LittleEndian32(std::uint32_t value)
{
    return Bytes({static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF), static_cast<int>(value >> 24)});
}

// A full connection list with one logged-in session per ID, no transfers.
inline std::string FullList(std::initializer_list<std::int32_t> ids)
{
    std::string payload = Bytes({0, 0, static_cast<int>(ids.size())});
    for (std::int32_t id : ids) {
        payload += LittleEndian32(static_cast<std::uint32_t>(id));
        payload += Bytes({0, 9}) + "127.0.0.1";
        payload += LittleEndian32(2121);
        payload += Bytes({0, 4}) + "user";
        payload += Bytes({0});
    }
    return payload;
}

inline void Feed(CMainFrame& frame, bool reply, int id, const std::string& payload)
{
    const auto* data = reinterpret_cast<const unsigned char*>(payload.data());
    if (reply) {
        frame.ParseReply(id, payload.empty() ? nullptr : data, payload.size());
    } else {
        frame.ParseStatus(id, payload.empty() ? nullptr : data, payload.size());
    }
}
