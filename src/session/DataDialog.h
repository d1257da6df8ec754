#pragma once
// A dialog that edits one block of server data (the settings, or the accounts as users or as
// groups). The main frame creates it when the block arrives, lets it parse the block at once,
// shows it later from the dialog-ready notice, and sends what it builds.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

enum class DataDialogKind { Settings, Users, Groups };

// How a dialog writes a line into the status log while it is open (text, line type as for
// ShowStatus): a dialog that cannot build its block says so in red and stays open.
using DataDialogStatus = std::function<void(const std::string& text, int type)>;

class DataDialogInterface
{
public:
    virtual ~DataDialogInterface() = default;

    // Takes the block as received; false when it is malformed. The bytes are valid only
    // during the call.
    virtual bool ParseBlock(const std::uint8_t* data, std::size_t length) = 0;

    // Shows the dialog modally (the session keeps running meanwhile); true when closed with OK.
    virtual bool ShowModal() = 0;

    // The block to send back; nullopt when it cannot be built (too much data).
    virtual std::optional<std::vector<std::uint8_t>> BuildBlock() = 0;

    // Where the dialog writes lines for the status log (text, 0 information / 1 error) while
    // it is open. Set by the main frame right after creating it.
    using StatusReporter = std::function<void(const std::string& text, int type)>;
    virtual void SetStatusReporter(StatusReporter /*reporter*/) {}
};
