// The stand-in cuts what an interface sends into messages. Fed in chunks of any size, it must
// give the same messages as when fed at once: each with the header's type, ID and length, every
// byte used once, and an over-long announcement reported, never read past.
#include "ProtocolFraming.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Cut
{
    // Complete messages in the order they were cut, up to the point where feeding stopped.
    std::vector<IncomingMessage> messages;
    bool tooLong = false;
    // Bytes the cutter still holds at the end, such as a message whose payload has not fully
    // arrived.
    std::size_t left = 0;
};

// Feeds the input to a fresh cutter in slices of chunk bytes; size 10 with chunk 4 gives slices of
// 4, 4 and 2. The chunk must not be zero, or pos would stand still.
Cut cutInChunks(const std::uint8_t* data, std::size_t size, std::size_t chunk)
{
    Cut cut;
    MessageCutter cutter;
    for (std::size_t pos = 0; pos < size && !cut.tooLong; pos += chunk) {
        const std::size_t n = chunk < size - pos ? chunk : size - pos;
        cutter.Append(reinterpret_cast<const char*>(data + pos), n);
        // One slice may finish several messages or none, so the cutter is drained until it asks
        // for more.
        for (;;) {
            IncomingMessage message;
            const auto result = cutter.Next(message);
            if (result == MessageCutter::Result::TooLong) {
                cut.tooLong = true;
                break;
            }
            if (result == MessageCutter::Result::NeedMore) {
                break;
            }
            cut.messages.push_back(std::move(message));
        }
    }
    cut.left = cutter.Buffered();
    return cut;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    // Gives 1 to 7: a first byte of 9 makes 1 + 2 = 3. That byte is then taken off the input.
    const std::size_t chunk = 1 + data[0] % 7;
    ++data;
    --size;
    const Cut whole = cutInChunks(data, size, size == 0 ? 1 : size);
    const Cut pieces = cutInChunks(data, size, chunk);
    // The left counts are not compared, since after TooLong the two runs may have been fed
    // different amounts.
    if (whole.messages.size() != pieces.messages.size() || whole.tooLong != pieces.tooLong) {
        std::abort();
    }
    // Walks the input message by message, so each payload is compared with the very bytes it was
    // cut from.
    std::size_t pos = 0;
    for (std::size_t i = 0; i < whole.messages.size(); ++i) {
        const IncomingMessage& a = whole.messages[i];
        const IncomingMessage& b = pieces.messages[i];
        if (a.type != b.type || a.id != b.id || a.payload != b.payload) {
            std::abort();
        }
        const std::string header =
            FrameHeader(static_cast<AdminMessageType>(a.type), static_cast<AdminMessageId>(a.id),
                        static_cast<std::uint32_t>(a.payload.size()));
        if (header.size() != kHeaderSize ||
            header.compare(1, 4, reinterpret_cast<const char*>(data + pos + 1), 4) != 0 ||
            a.payload.compare(0, std::string::npos, reinterpret_cast<const char*>(data + pos + kHeaderSize),
                              a.payload.size()) != 0) {
            std::abort();
        }
        pos += kHeaderSize + a.payload.size();
    }
    // Consumed and buffered bytes must add up to the whole input, unless feeding stopped early.
    if (!whole.tooLong && pos + whole.left != size) {
        std::abort();
    }
    return 0;
}
