#pragma once
// The administration protocol's vocabulary, shared by the interface, the shell tool and the server
// stand-in: message types, message IDs, log line types, the server state bits and the codes inside
// the connection-list payloads. Free of Qt and of any socket: a number on the wire gets its name here
// and nowhere else.

#include <cstddef>
#include <cstdint>

// Bits 0-1 of a message's first byte.
enum class AdminMessageType : std::uint8_t {
    Command = 0, // everything the interface sends; from the server only the login challenge
    Reply = 1,
    Status = 2,
    Unused = 3, // always a protocol error
};

// Bits 2-6 of a message's first byte. An ID means the same in both directions.
enum class AdminMessageId : std::uint8_t {
    Login = 0,           // challenge, answer and the logged-on reply
    LogLine = 1,         // reply and status: type byte, then text
    ServerState = 2,     // the 2-byte state word; sent empty it asks for it
    UserControl = 3,     // connection list payloads; kick and ban
    TimestampedLine = 4, // status: log line with a FILETIME
    Settings = 5,        // the settings block; sent empty it asks for it
    Accounts = 6,        // the accounts block; sent empty it asks for it
    TransferCount = 7,   // status: direction byte and a byte count
    KeepAlive = 8,
};

constexpr int IdOf(AdminMessageId id)
{
    return static_cast<int>(id);
}

// The message frame: one type/ID byte, a 32-bit little-endian payload length, the payload.
inline constexpr std::size_t kAdminHeaderSize = 5;
inline constexpr std::size_t kAdminGreetingSize = 15;
// The longest payload a logged-on peer accepts; a longer announced length ends the connection.
inline constexpr std::uint32_t kAdminMaxPayload = 0xFFFFFF;
inline constexpr std::uint32_t kAdminInterfaceVersion = 0x00093320;
inline constexpr std::uint32_t kAdminProtocolVersion = 0x00010B00;

// Type byte of a log line. The server may send any byte; these are the ones with a meaning (and a
// colour). The program's own lines are Information or Error.
namespace LogLineType {
inline constexpr int Information = 0;
inline constexpr int Error = 1;
inline constexpr int Command = 2; // an FTP command a client sent
inline constexpr int Reply = 3;   // the server's FTP reply

// "information", "error", "command" or "reply"; null for a type without a meaning.
constexpr const char* NameOf(int type)
{
    switch (type) {
    case Information:
        return "information";
    case Error:
        return "error";
    case Command:
        return "command";
    case Reply:
        return "reply";
    default:
        return nullptr;
    }
}
} // namespace LogLineType

// Bits of the server state word.
namespace ServerStateBit {
inline constexpr std::uint16_t Active = 0x01;
inline constexpr std::uint16_t OfflineNow = 0x02;
inline constexpr std::uint16_t OfflineAfterUsers = 0x04;
inline constexpr std::uint16_t OfflineAfterTransfers = 0x08;
inline constexpr std::uint16_t GoingOffline = OfflineNow | OfflineAfterUsers | OfflineAfterTransfers;
inline constexpr std::uint16_t Locked = 0x10;
} // namespace ServerStateBit

// First byte of a connection-list payload (message ID UserControl).
enum class UserControlOp : std::uint8_t {
    FullList = 0, // sent with this byte alone it asks for the list
    Event = 1,
    Kick = 2,
    Ban = 3,
    NotImplemented = 4,
};

// Second byte of a UserControlOp::Event payload.
enum class UserControlEvent : std::uint8_t {
    Connected = 0,
    AccountChanged = 1,
    Disconnected = 2,
    Transfer = 3,
    Progress = 4,
};

// First byte of a transfer count (message ID TransferCount): bytes the server received; any other
// value means bytes it sent.
inline constexpr std::uint8_t kTransferReceivedByServer = 0;
inline constexpr std::uint8_t kTransferSentByServer = 1;

// The server's one-byte answer to a settings or accounts block the interface sent.
namespace BlockResult {
inline constexpr std::uint8_t Taken = 0;
inline constexpr std::uint8_t Refused = 1;
} // namespace BlockResult
