#include "session/AdminSocketParser.h"

#include "platform/TextConv.h"
#include "platform/Translate.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr unsigned char kProtocolId[3] = {'Q', 'S', 'V'};

std::uint32_t readLittle32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

unsigned readBig16(const unsigned char* p)
{
    return static_cast<unsigned>(p[0]) << 8 | p[1];
}

std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string formatText(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// Four bytes of a version, most significant first, as in 0.9.51.32.
std::string versionText(std::uint32_t version)
{
    return formatText("%u.%u.%u.%u", version >> 24, (version >> 16) & 0xff, (version >> 8) & 0xff,
                      version & 0xff);
}

AdminMessageType commandType(unsigned char header)
{
    return static_cast<AdminMessageType>(header & 0x03);
}
int commandId(unsigned char header)
{
    return (header >> 2) & 0x1f;
}

} // namespace

// The allocation must have the size m_capacity starts with, since WritableSize() relies on that
// member alone.
CAdminSocketParser::CAdminSocketParser(Host& host)
    : m_host(host), m_buffer(new unsigned char[kInitialCapacity])
{}

void CAdminSocketParser::Commit(std::size_t n)
{
    m_count += n;
}

// Moves the unconsumed bytes to the front of a new buffer, so pointers into the old one die here.
// ParseAll calls it only after its loop, when no routine still holds such a pointer.
void CAdminSocketParser::Grow(std::size_t capacity)
{
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[capacity]);
    std::memcpy(buffer.get(), m_buffer.get() + m_start, m_count - m_start);
    m_count -= m_start;
    m_start = 0;
    m_buffer = std::move(buffer);
    m_capacity = capacity;
}

// Each round makes progress because ParseAll leaves at least one byte free. If nothing can be
// consumed yet, 10000 bytes enter a new parser as 4096, 4096 and 1808, while the buffer doubles to
// 8192 and then 16384.
void CAdminSocketParser::Feed(const unsigned char* data, std::size_t length)
{
    while (length != 0) {
        const std::size_t n = std::min(length, WritableSize());
        std::memcpy(WritableSpace(), data, n);
        Commit(n);
        ParseAll();
        data += n;
        length -= n;
    }
}

void CAdminSocketParser::ParseAll()
{
    // Cleared on each run, or the size of a message already handled could still enlarge the
    // buffer.
    m_awaited = 0;
    while (ParseRecvBuffer()) {
    }
    // Compacting once per read instead of once per message keeps a read full of small
    // messages linear.
    if (m_start != 0) {
        std::memmove(m_buffer.get(), m_buffer.get() + m_start, m_count - m_start);
        m_count -= m_start;
        m_start = 0;
    }
    // A message whose header is in makes room for all of it at once (the header checks bound
    // its length); bytes of no known length yet double the buffer when it is nearly full.
    if (m_awaited > m_capacity) {
        Grow(m_awaited);
    } else if (m_capacity - m_count < kMinimumFree) {
        Grow(m_capacity * 2);
    }
}

bool CAdminSocketParser::FailWith(const std::string& text)
{
    m_host.Fail(text);
    return false;
}

bool CAdminSocketParser::ParseRecvBuffer()
{
    switch (m_state) {
    case AwaitingHandshake:
        return ParseHandshake();
    case AwaitingLogin:
        return ParseLogin();
    case LoggedOn:
        return ParseLoggedOn();
    // Also reached when a Host call in the previous step closed the connection: parsing stops even
    // if complete messages remain in the buffer.
    case NotConnected:
        break;
    }
    return false;
}

bool CAdminSocketParser::ParseHandshake()
{
    const unsigned char* data = m_buffer.get() + m_start;
    const std::size_t available = BufferedBytes();
    if (available < 3) {
        return false;
    }
    if (std::memcmp(data, kProtocolId, sizeof kProtocolId) != 0) {
        return FailWith(FillText(
            Translate("AdminSocket",
                      "协议错误: 未知协议标识符 (%1 %2 %3)。通常情况下是由于连接到不正确的端口所导致的。"),
            {formatText("0x%x", data[0]), formatText("0x%x", data[1]), formatText("0x%x", data[2])}));
    }
    if (available < 5) {
        return false;
    }
    if (const unsigned length = readBig16(data + 3); length != 4) {
        return FailWith(FillText(Translate("AdminSocket", "协议错误: 无效的服务器版本长度 (%1)。"),
                                 {std::to_string(length)}));
    }
    if (available < 9) {
        return false;
    }
    if (const std::uint32_t version = readLittle32(data + 5);
        version != kInterfaceVersion && !m_versionWarned) {
        m_versionWarned = true;
        m_host.Report(FillText(Translate("AdminSocket",
                                         "协议警告: 服务器版本不匹配: 服务器版本为 %1，管理界面版本为 %2"),
                               {versionText(version), versionText(kInterfaceVersion)}),
                      LogLineType::Error);
    }
    if (available < 11) {
        return false;
    }
    if (const unsigned length = readBig16(data + 9); length != 4) {
        return FailWith(FillText(Translate("AdminSocket", "协议错误: 无效的协议版本长度 (%1)。"),
                                 {std::to_string(length)}));
    }
    if (available < kGreetingSize) {
        return false;
    }
    if (const std::uint32_t version = readLittle32(data + 11); version != kProtocolVersion) {
        return FailWith(FillText(
            Translate("AdminSocket", "协议错误: 协议版本不匹配: 服务器协议版本为 %1，管理界面协议版本为 %2"),
            {versionText(version), versionText(kProtocolVersion)}));
    }
    Consume(kGreetingSize);
    m_state = AwaitingLogin;
    return true;
}

bool CAdminSocketParser::ParseLogin()
{
    const unsigned char* data = m_buffer.get() + m_start;
    if (BufferedBytes() < kHeaderSize) {
        return false;
    }
    const AdminMessageType type = commandType(data[0]);
    const int id = commandId(data[0]);
    if (type == AdminMessageType::Unused) {
        return FailWith(FillText(Translate("AdminSocket", "协议错误: 未知命令类型 (%1)，正在关闭连接。"),
                                 {std::to_string(static_cast<int>(type))}));
    }
    const std::uint32_t length = readLittle32(data + 1);
    if (length > kMaxPayload) {
        return FailWith(
            FillText(Translate("AdminSocket", "协议错误: 数据长度无效 (%1) [命令 (%2:%3)]"),
                     {std::to_string(length), std::to_string(static_cast<int>(type)), std::to_string(id)}));
    }
    if (BufferedBytes() < kHeaderSize + length) {
        m_awaited = kHeaderSize + length;
        return false;
    }
    const unsigned char* payload = data + kHeaderSize;
    if (type == AdminMessageType::Command && id == IdOf(AdminMessageId::Login)) {
        return AnswerChallenge(payload, length);
    }
    if (type == AdminMessageType::Reply && id == IdOf(AdminMessageId::Login)) {
        m_state = LoggedOn;
        m_host.Deliver(type, id, length != 0 ? payload : nullptr, length);
        Consume(kHeaderSize + length);
        return true;
    }
    return FailWith(FillText(Translate("AdminSocket", "协议错误: 未知命令 ID (%1)，正在关闭连接。"),
                             {std::to_string(id)}));
}

MD5::Digest CAdminSocketParser::LoginDigest(const unsigned char* payload, std::size_t prefixLength,
                                            std::size_t suffixLength) const
{
    MD5 md5;
    if (prefixLength != 0) {
        md5.update(payload + 2, prefixLength);
    }
    if (!m_password.Empty()) {
        md5.update(m_password.View());
    }
    if (suffixLength != 0) {
        md5.update(payload + 4 + prefixLength, suffixLength);
    }
    md5.finalize();
    return *md5.raw_digest();
}

bool CAdminSocketParser::AnswerChallenge(const unsigned char* payload, std::uint32_t length)
{
    if (length < 4) {
        return FailWith(Translate("AdminSocket", "无效的验证数据"));
    }
    const std::size_t prefixLength = readBig16(payload);
    if (prefixLength + 4 > length) {
        return FailWith(Translate("AdminSocket", "无效的验证数据"));
    }
    const std::size_t suffixLength = readBig16(payload + 2 + prefixLength);
    if (prefixLength + suffixLength + 4 > length) {
        return FailWith(Translate("AdminSocket", "无效的验证数据"));
    }
    // The password goes out as UTF-8, as it is held.
    if (!IsValidUtf8(m_password.View())) {
        return FailWith(Translate("AdminSocket", "无法将密码转换为 UTF-8 格式"));
    }
    const MD5::Digest digest = LoginDigest(payload, prefixLength, suffixLength);
    WipeStackBelow(); // the digest's input passed through the frames below

    Consume(kHeaderSize + length);
    m_state = LoggedOn;
    m_host.SendLoginResponse(digest);
    return true;
}

bool CAdminSocketParser::ParseLoggedOn()
{
    const unsigned char* data = m_buffer.get() + m_start;
    if (BufferedBytes() < kHeaderSize) {
        return false;
    }
    const AdminMessageType type = commandType(data[0]);
    const int id = commandId(data[0]);
    if (type != AdminMessageType::Reply && type != AdminMessageType::Status) {
        return FailWith(FillText(Translate("AdminSocket", "协议错误: 未知命令类型 (%1)，正在关闭连接。"),
                                 {std::to_string(static_cast<int>(type))}));
    }
    const std::uint32_t length = readLittle32(data + 1);
    if (length > kMaxPayload) {
        return FailWith(
            FillText(Translate("AdminSocket", "协议错误: 数据长度无效 (%1) [命令 (%2:%3)]"),
                     {std::to_string(length), std::to_string(static_cast<int>(type)), std::to_string(id)}));
    }
    if (BufferedBytes() < kHeaderSize + length) {
        m_awaited = kHeaderSize + length;
        return false;
    }
    m_host.Deliver(type, id, length != 0 ? data + kHeaderSize : nullptr, length);
    Consume(kHeaderSize + length);
    return true;
}
