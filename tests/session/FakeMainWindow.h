/*
 * Stands in for the real window so that the frame's logic runs without a screen. Each call from
 * the frame is noted in public members, and calls that need an answer take it from queues,
 * callbacks or fixed values that the test sets beforehand. Data dialogs are built from a copy of
 * the current script and share a record with the window, so the test can still inspect them after
 * the frame has destroyed them. Nothing here locks, so the window and its callbacks belong on one
 * thread.
 */
#pragma once
// A main window for session tests: records every call and answers questions and dialogs from a
// script. Unscripted questions answer No; unscripted dialogs are cancelled.

#include "session/ConnectDialog.h"
#include "session/MainWindowInterface.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Text and type of one status line. The comparison lets tests check whole sequences of lines with
// a single EXPECT_EQ.
struct t_fakeline
{
    std::string text;
    int type;
    friend bool operator==(const t_fakeline&, const t_fakeline&) = default;
};

// What one data dialog does: its parse result, what ShowModal runs and returns, what it builds.
struct t_fakedialogscript
{
    bool parses = true;
    bool ok = true;
    // What BuildBlock returns; set it to nullopt to play a dialog that yields no data.
    std::optional<std::vector<std::uint8_t>> block = std::vector<std::uint8_t>{1, 2, 3};
    // Runs inside ShowModal, before the result is returned, to play events that arrive while the
    // dialog is open.
    std::function<void()> whileShown;
};

// Shared by the dialog and the test, so it outlives the dialog; deleted turns true in the dialog's
// destructor.
struct t_fakedialogrecord
{
    DataDialogKind kind;
    bool isLocal;
    std::vector<std::uint8_t> parsed;
    int shown = 0;
    bool deleted = false;
};

class FakeDataDialog : public DataDialogInterface
{
public:
    FakeDataDialog(t_fakedialogscript script, std::shared_ptr<t_fakedialogrecord> record)
        : m_script(std::move(script)), m_record(std::move(record))
    {}
    ~FakeDataDialog() override { m_record->deleted = true; }

    bool ParseBlock(const std::uint8_t* data, std::size_t length) override
    {
        // Replaces the earlier data, so the record holds only the block parsed last.
        m_record->parsed.assign(data, data + length);
        return m_script.parses;
    }
    bool ShowModal() override
    {
        ++m_record->shown;
        if (m_script.whileShown) {
            m_script.whileShown();
        }
        return m_script.ok;
    }
    std::optional<std::vector<std::uint8_t>> BuildBlock() override { return m_script.block; }

private:
    t_fakedialogscript m_script;
    std::shared_ptr<t_fakedialogrecord> m_record;
};

class FakeMainWindow : public MainWindowInterface
{
public:
    // --- scripts ---
    std::deque<bool> answers;
    std::vector<std::string> questions;
    // Runs while a question is open, before it is answered: what happens meanwhile.
    std::function<void()> whileAsking;
    // Fills the connect dialog like a user would and presses OK (true) or Cancel (false).
    std::function<bool(CConnectDialog&)> connectDialog;
    int connectDialogRuns = 0;
    std::deque<std::optional<int>> offlineChoices;
    int offlineDialogRuns = 0;
    // Copied into each dialog at creation; later changes affect only dialogs created afterwards.
    t_fakedialogscript dialogScript;
    std::vector<std::shared_ptr<t_fakedialogrecord>> dialogs;

    // --- records ---
    std::vector<t_fakeline> lines;
    std::map<StatusPane, std::string> panes;
    // Counts writes even when the text stays the same, which panes alone cannot show.
    std::map<StatusPane, int> paneWrites;
    std::vector<ActivityLight> pulses;
    std::vector<std::pair<NotifyKind, std::string>> notifications;
    std::vector<TrayLook> trayLooks;
    int trayRefreshes = 0;
    int beeps = 0;
    int commandUpdates = 0;

    void AddStatusLine(const std::string& text, int type) override { lines.push_back({text, type}); }
    void SetPaneText(StatusPane pane, const std::string& text) override
    {
        panes[pane] = text;
        ++paneWrites[pane];
    }
    void PulseLight(ActivityLight light) override { pulses.push_back(light); }
    void Notify(NotifyKind kind, const std::string& text) override { notifications.emplace_back(kind, text); }
    void SetTrayLook(TrayLook look) override { trayLooks.push_back(look); }
    void RefreshTrayIcon() override { ++trayRefreshes; }
    // The question is recorded first, then whileAsking runs, and only then is the queue read, so
    // the callback can still add the answer. Each answer serves one question.
    bool AskQuestion(const std::string& text) override
    {
        questions.push_back(text);
        if (whileAsking) {
            whileAsking();
        }
        if (answers.empty()) {
            return false;
        }
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::vector<std::string> unencryptedNotices;
    bool dontTellAgain = false; // the answer to the notice's check box
    std::vector<std::string> secretPrompts;
    // Not used up by a prompt: every prompt gets the same answer until the test changes it, and
    // nullopt means none was given.
    std::optional<std::string> secretAnswer;
    bool RunConnectDialog(CConnectDialog& dialog) override
    {
        ++connectDialogRuns;
        // Calling an empty std::function would throw, so a missing script counts as Cancel.
        return connectDialog ? connectDialog(dialog) : false;
    }
    std::optional<int> RunOfflineDialog() override
    {
        ++offlineDialogRuns;
        // An empty queue and a queued nullopt both come out as a cancelled dialog.
        if (offlineChoices.empty()) {
            return std::nullopt;
        }
        const auto choice = offlineChoices.front();
        offlineChoices.pop_front();
        return choice;
    }
    bool ShowUnencryptedNotice(const std::string& text) override
    {
        unencryptedNotices.push_back(text);
        return dontTellAgain;
    }
    std::optional<std::string> AskSshSecret(const std::string& prompt) override
    {
        secretPrompts.push_back(prompt);
        return secretAnswer;
    }
    void Beep() override { ++beeps; }
    void UpdateCommands() override { ++commandUpdates; }
    std::unique_ptr<DataDialogInterface> CreateDataDialog(DataDialogKind kind, bool isLocal) override
    {
        auto record = std::make_shared<t_fakedialogrecord>();
        record->kind = kind;
        record->isLocal = isLocal;
        // Listed in order of creation, so dialogs.back() is the newest.
        dialogs.push_back(record);
        return std::make_unique<FakeDataDialog>(dialogScript, record);
    }

    // --- helpers for checks ---
    int Count(const std::string& text) const
    {
        int n = 0;
        for (const auto& line : lines) {
            n += line.text == text ? 1 : 0;
        }
        return n;
    }
    bool Has(const std::string& text, int type) const
    {
        for (const auto& line : lines) {
            if (line.text == text && line.type == type) {
                return true;
            }
        }
        return false;
    }
    // Hands over the lines so far and leaves the list empty, so the next check sees only what came
    // after.
    std::vector<t_fakeline> TakeLines()
    {
        std::vector<t_fakeline> taken;
        taken.swap(lines);
        return taken;
    }
};
