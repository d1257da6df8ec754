// Feeds arbitrary replies and status messages to the main frame's dispatch, without a
// connection: byte 0 picks reply or status (bit 7) and the command ID (bits 0-4), byte 1 the
// pending exchange and the dialog's answers, the rest is the payload. A dialog-ready notice is delivered
// afterwards.
#include "../tests/session/FakeMainWindow.h"
#include "local/Options.h"
#include "platform/MessageLoop.h"
#include "session/MainFrame.h"
#include "session/TimestampedLine.h"
#include "views/UsersListCtrl.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

struct Harness
{
    Harness()
    {
        char pattern[] = "/tmp/quarrow-dispatch-fuzz-XXXXXX";
        folder = ::mkdtemp(pattern);
        frame = std::make_unique<CMainFrame>(
            std::make_unique<COptions>(folder / "Quarrow Server Interface.xml", folder / "key"), users,
            window);
    }
    // Never destroyed: the thread's message loop it uses is gone by the time statics are.
    ~Harness() = delete;

    std::filesystem::path folder;
    FakeMainWindow window;
    CUsersListCtrl users;
    std::unique_ptr<CMainFrame> frame;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Harness& harness = *new Harness;
    static const int cleanup = std::atexit([] { std::filesystem::remove_all(harness.folder); });
    (void)cleanup;
    if (size < 2) {
        return 0;
    }
    const bool status = (data[0] & 0x80) != 0;
    const int id = data[0] & 0x1F;
    CMainFrame& frame = *harness.frame;
    // Only the dispatch's own data matter; the exchange bits come from the input.
    harness.window.dialogScript.parses = (data[1] & 0x80) == 0;
    harness.window.dialogScript.ok = (data[1] & 0x40) == 0;
    const int pending = data[1] & 0x07;
    if (pending != 0 && frame.PendingDialog() == 0) {
        frame.SetPendingDialogForTesting(pending == 3 ? 4 : pending & 3);
    }
    const unsigned char* payload = size > 2 ? data + 2 : nullptr;
    // The parts the shell tool's JSON log lines take from a timestamped line.
    if (status && id == IdOf(AdminMessageId::TimestampedLine) && size - 2 >= 9) {
        (void)SplitTimestampedLine(std::string_view(reinterpret_cast<const char*>(payload), size - 2));
    }
    if (status) {
        frame.ParseStatus(id, payload, size - 2);
    } else {
        frame.ParseReply(id, payload, size - 2);
    }
    CMessageLoop::ForThread().DispatchPending();
    harness.window.lines.clear();
    harness.window.dialogs.clear();
    harness.window.pulses.clear();
    harness.window.trayLooks.clear();
    return 0;
}
