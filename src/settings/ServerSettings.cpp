/*
 * Converts between the settings cache and the settings block of the admin protocol. The block is a
 * 16-bit setting count, one tagged value per setting in number order, then the download and the
 * upload rules, each list behind its own 16-bit count. ParseSettingsBlock walks it with a cursor
 * that tracks the bytes left and replaces the members only at the end. BuildSettingsBlock checks
 * the limits first, allocates exactly BlockSize bytes and fills them through raw pointers, so
 * BlockSize and the writers must agree byte for byte. BuildProblem goes through the same
 * conditions to put a failure into words.
 */
#include "settings/ServerSettings.h"

#include "platform/TextConv.h"
#include "platform/Translate.h"
#include "protocol/MessageSize.h"

#include <cstring>

namespace {

// Reads the block front to back; every read checks the bytes left first.
class BlockReader
{
public:
    BlockReader(const std::uint8_t* data, std::size_t length) : m_data(data), m_left(length) {}

    bool Has(std::size_t n) const { return m_left >= n; }
    std::size_t Left() const { return m_left; }
    const std::uint8_t* Position() const { return m_data; }

    std::uint8_t Byte() { return Take(1)[0]; }
    // Most significant byte first: 01 02 gives 258. The result holds 32 bits, so n must not exceed
    // 4.
    std::uint32_t BigEndian(std::size_t n)
    {
        const std::uint8_t* p = Take(n);
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < n; ++i) {
            value = (value << 8) | p[i];
        }
        return value;
    }
    std::int64_t LittleEndian64()
    {
        const std::uint8_t* p = Take(8);
        std::uint64_t value = 0;
        // The least significant byte comes first on the wire, so the loop starts at the last byte
        // and shifts it up. Collecting in an unsigned value keeps the shifts clear of the sign
        // bit.
        for (int i = 7; i >= 0; --i) {
            value = (value << 8) | p[i];
        }
        return static_cast<std::int64_t>(value);
    }
    // Steps over n bytes and returns where they began. It does not check the length itself: call
    // Has(n) first, since m_left is unsigned and would wrap to a huge count.
    const std::uint8_t* Take(std::size_t n)
    {
        const std::uint8_t* p = m_data;
        m_data += n;
        m_left -= n;
        return p;
    }
    // Continues at a position that another decoder returned. It must lie in the same block and not
    // before the current position.
    void MoveTo(const std::uint8_t* p)
    {
        m_left -= static_cast<std::size_t>(p - m_data);
        m_data = p;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_left;
};

// Reads a 16-bit count and that many rules, leaving the cursor after the last one. On false the
// vector may hold the rules decoded so far, so the caller must not use it.
bool readRules(BlockReader& in, std::vector<CSpeedLimit>& rules)
{
    if (!in.Has(2)) {
        return false;
    }
    const std::uint32_t count = in.BigEndian(2);
    rules.clear();
    rules.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        CSpeedLimit rule;
        const std::uint8_t* next = rule.Decode(in.Position(), in.Left());
        if (next == nullptr) {
            return false;
        }
        in.MoveTo(next);
        rules.push_back(rule);
    }
    return true;
}

// Writes the low bytes of value, highest first, and returns the position behind them; 60 in two
// bytes becomes 00 3C. Higher bits are cut off, so callers check the limits beforehand.
std::uint8_t* writeBigEndian(std::uint8_t* out, std::uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i) {
        *out++ = static_cast<std::uint8_t>(value >> (8 * i));
    }
    return out;
}

std::uint8_t* writeLittleEndian64(std::uint8_t* out, std::int64_t value)
{
    const auto v = static_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) {
        *out++ = static_cast<std::uint8_t>(v >> (8 * i));
    }
    return out;
}

// The count goes out in 16 bits, which is why BuildSettingsBlock refuses more than kMaxRules rules
// before it gets here.
std::uint8_t* writeRules(std::uint8_t* out, const std::vector<CSpeedLimit>& rules)
{
    out = writeBigEndian(out, static_cast<std::uint32_t>(rules.size()), 2);
    for (const CSpeedLimit& rule : rules) {
        out = rule.Encode(out);
    }
    return out;
}

} // namespace

const t_settingvalue& CServerSettings::Slot(Setting setting) const
{
    // Settings count from 1 and the array from 0, so setting 18 lives at index 17. There is no
    // range check: a Setting cast from an unchecked number would index outside the array.
    return m_values[static_cast<std::size_t>(ToNumber(setting) - 1)];
}

t_settingvalue& CServerSettings::Slot(Setting setting)
{
    return m_values[static_cast<std::size_t>(ToNumber(setting) - 1)];
}

const std::string& CServerSettings::GetSettingText(Setting setting) const
{
    return Slot(setting).text;
}

std::int64_t CServerSettings::GetSettingNumber(Setting setting) const
{
    return Slot(setting).number;
}

void CServerSettings::SetSettingText(Setting setting, std::string_view text)
{
    // Only the kind and the text change; a number stored in the slot earlier stays there and
    // GetSettingNumber still returns it.
    t_settingvalue& slot = Slot(setting);
    slot.kind = SettingKind::Text;
    slot.text.assign(text);
}

void CServerSettings::SetSettingNumber(Setting setting, std::int64_t value)
{
    t_settingvalue& slot = Slot(setting);
    slot.kind = SettingKind::Number;
    slot.number = value;
}

bool CServerSettings::ParseSettingsBlock(const std::uint8_t* data, std::size_t length)
{
    BlockReader in(data, length);
    // The count must match exactly; a block with fewer or more settings is refused as a whole.
    if (!in.Has(2) || in.BigEndian(2) != kSettingCount) {
        return false;
    }
    // Parsed into fresh slots aside, so that a bad block leaves the current settings whole.
    std::array<t_settingvalue, kSettingCount> values;
    for (t_settingvalue& slot : values) {
        if (!in.Has(1)) {
            return false;
        }
        // The tag in the block decides the kind, not the settings table. The member that is not
        // received keeps its default, an empty text or 0.
        switch (in.Byte()) {
        case 0: {
            if (!in.Has(3)) {
                return false;
            }
            const std::size_t size = in.BigEndian(3);
            // The length comes from the block, so it is checked against the bytes left before
            // anything is taken.
            if (!in.Has(size)) {
                return false;
            }
            const auto* bytes = reinterpret_cast<const char*>(in.Take(size));
            slot.kind = SettingKind::Text;
            slot.text = ConvFromNetwork(std::string_view(bytes, size));
            break;
        }
        case 1:
            if (!in.Has(8)) {
                return false;
            }
            slot.kind = SettingKind::Number;
            slot.number = in.LittleEndian64();
            break;
        default:
            return false;
        }
    }
    std::vector<CSpeedLimit> downloadRules;
    std::vector<CSpeedLimit> uploadRules;
    if (!readRules(in, downloadRules) || !readRules(in, uploadRules)) {
        return false;
    }
    // Nothing can be refused from here on, so the values and both rule lists change together.
    m_values = std::move(values);
    m_downloadRules = std::move(downloadRules);
    m_uploadRules = std::move(uploadRules);
    return true;
}

std::optional<std::vector<std::uint8_t>> CServerSettings::BuildSettingsBlock() const
{
    if (m_downloadRules.size() > CServerSettings::kMaxRules ||
        m_uploadRules.size() > CServerSettings::kMaxRules) {
        return std::nullopt;
    }
    for (const Setting n : kAllSettings) {
        // The table decides the kind here, whatever kind the slot has, so the block has the same
        // layout for each set of values.
        if (SettingDef(n).kind == SettingKind::Text) {
            const std::string& text = GetSettingText(n);
            if (text.size() > CServerSettings::kMaxTextBytes || !IsValidUtf8(text)) {
                return std::nullopt;
            }
        }
    }
    // Each text may be within its own limit while the total is still too large for one message.
    const std::size_t size = BlockSize();
    if (!FitsOneMessage(size)) {
        return std::nullopt;
    }

    std::vector<std::uint8_t> block(size);
    std::uint8_t* out = writeBigEndian(block.data(), kSettingCount, 2);
    for (const Setting n : kAllSettings) {
        if (SettingDef(n).kind == SettingKind::Number) {
            *out++ = 1;
            out = writeLittleEndian64(out, GetSettingNumber(n));
            continue;
        }
        const std::string& text = GetSettingText(n);
        *out++ = 0;
        out = writeBigEndian(out, static_cast<std::uint32_t>(text.size()), 3);
        std::memcpy(out, text.data(), text.size());
        out += text.size();
    }
    out = writeRules(out, m_downloadRules);
    writeRules(out, m_uploadRules);
    return block;
}

std::size_t CServerSettings::BlockSize() const
{
    // Texts are kept as UTF-8, so the wire bytes are the texts themselves.
    std::size_t size = 2 + 2 + 2;
    for (const Setting n : kAllSettings) {
        // A number takes a tag and 8 bytes, a text a tag, a 3-byte length and its bytes; a
        // five-byte text thus needs 9, as much as a number.
        size += SettingDef(n).kind == SettingKind::Number ? 1 + 8 : 1 + 3 + GetSettingText(n).size();
    }
    return size + (m_downloadRules.size() + m_uploadRules.size()) * CSpeedLimit::kEncodedSize;
}

// Keep these conditions in step with BuildSettingsBlock: one added only there would make a build
// fail with an empty explanation.
std::string CServerSettings::BuildProblem() const
{
    if (m_downloadRules.size() > kMaxRules || m_uploadRules.size() > kMaxRules) {
        return FillText(Translate("ServerSettings", "速度限制规则过多 (每个方向最多 %1 条)"),
                        {std::to_string(kMaxRules)});
    }
    for (const Setting n : kAllSettings) {
        if (SettingDef(n).kind == SettingKind::Number) {
            continue;
        }
        const std::string& text = GetSettingText(n);
        if (text.size() > kMaxTextBytes) {
            return FillText(Translate("ServerSettings", "设置 %1 的文本过长 (最多 %2 字节)"),
                            {std::to_string(ToNumber(n)), std::to_string(kMaxTextBytes)});
        }
        if (!IsValidUtf8(text)) {
            return FillText(Translate("ServerSettings", "设置 %1 的文本不是有效的 UTF-8"),
                            {std::to_string(ToNumber(n))});
        }
    }
    // The size comes last, once the single texts and rule lists are known to be within their
    // limits.
    return MessageSizeProblem(BlockSize()).value_or(std::string());
}
