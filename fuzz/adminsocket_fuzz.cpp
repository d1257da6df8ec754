// Arbitrary server bytes through the administration connection's receive side, starting in each
// state, cut into reads of a chosen size.
#include "session/AdminSocketParser.h"

#include <cstddef>
#include <cstdint>

namespace {

class FuzzHost : public CAdminSocketParser::Host
{
public:
    // Set after construction because the parser itself needs the host first. Fail dereferences it,
    // so it must be set before any bytes are fed.
    CAdminSocketParser* parser = nullptr;

    void Report(const std::string& text, int) override { sink += text.size(); }
    void Fail(const std::string& text) override
    {
        sink += text.size();
        // Changes the parser's state from inside its own callback, so the parser has to cope with
        // that when Fail returns.
        parser->SetState(CAdminSocketParser::NotConnected);
    }
    void Deliver(AdminMessageType type, int commandId, const unsigned char* payload,
                 std::size_t length) override
    {
        // A delivered message must be a reply or a status with an ID from 0 to 31 and a bounded
        // payload; a null payload is allowed only with length zero.
        if ((type != AdminMessageType::Reply && type != AdminMessageType::Status) || commandId < 0 ||
            commandId > 31 || length > CAdminSocketParser::kMaxPayload ||
            (length != 0 && payload == nullptr)) {
            __builtin_trap();
        }
        for (std::size_t i = 0; i < length; ++i) { // let the sanitizer see every byte
            sink += payload[i];
        }
    }
    void SendLoginResponse(const MD5::Digest& digest) override { sink += digest[0]; }

    // Collects something from every callback so the values are really read. Being unsigned, it may
    // wrap harmlessly.
    std::size_t sink = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) {
        return 0;
    }
    const auto state = static_cast<CAdminSocketParser::State>(data[0] & 0x03);
    const bool unconvertiblePassword = (data[0] & 0x04) != 0;
    // Zero means everything in one read, since a read size of zero would never advance the loop.
    // With header bytes 0x05 and 0x03 and seven bytes after them, the state is 1, the password is
    // the unconvertible one and the reads are 3, 3 and 1 bytes.
    const std::size_t readSize = data[1] == 0 ? size : data[1];
    data += 2;
    size -= 2;

    FuzzHost host;
    CAdminSocketParser parser(host);
    host.parser = &parser;
    // The byte 0xff never occurs in valid UTF-8, which makes this password impossible to convert.
    parser.SetPassword(CSecret(unconvertiblePassword ? "\xff" : "密码"));
    parser.SetState(state);
    while (size != 0) {
        const std::size_t n = size < readSize ? size : readSize;
        parser.Feed(data, n);
        // Checked after each read, not just at the end, so a buffer that overruns briefly is
        // caught too. Feeding continues even after Fail.
        if (parser.BufferedBytes() > parser.Capacity()) {
            __builtin_trap();
        }
        data += n;
        size -= n;
    }
    return 0;
}
