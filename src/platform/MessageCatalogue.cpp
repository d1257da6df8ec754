#include "platform/MessageCatalogue.h"

#include <cstdint>
#include <fstream>
#include <iterator>

namespace {

constexpr std::uint32_t kMagic = 0x950412de;

// Reads the catalogue's 32-bit words in the byte order its magic number shows.
class CWordReader
{
public:
    explicit CWordReader(std::string_view bytes) : m_bytes(bytes) {}

    bool ReadMagic()
    {
        const auto little = Word(0, false);
        if (little == kMagic) {
            return true;
        }
        m_bigEndian = true;
        return little && Word(0, true) == kMagic;
    }
    std::optional<std::uint32_t> At(std::size_t offset) const { return Word(offset, m_bigEndian); }

    // The string a table entry at `entry` names (length, then offset), up to its first NUL (a
    // plural entry's further forms are not used).
    std::optional<std::string_view> StringAt(std::size_t entry) const
    {
        const auto length = At(entry);
        const auto offset = At(entry + 4);
        if (!length || !offset || *offset > m_bytes.size() || *length > m_bytes.size() - *offset) {
            return std::nullopt;
        }
        std::string_view text = m_bytes.substr(*offset, *length);
        return text.substr(0, text.find('\0'));
    }

private:
    std::optional<std::uint32_t> Word(std::size_t offset, bool bigEndian) const
    {
        if (offset > m_bytes.size() || m_bytes.size() - offset < 4) {
            return std::nullopt;
        }
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const auto byte = static_cast<std::uint8_t>(m_bytes[offset + (bigEndian ? i : 3 - i)]);
            value = (value << 8) | byte;
        }
        return value;
    }

    std::string_view m_bytes;
    bool m_bigEndian = false;
};

} // namespace

std::optional<CMessageCatalogue> CMessageCatalogue::FromBytes(std::string_view bytes)
{
    CWordReader reader(bytes);
    if (!reader.ReadMagic()) {
        return std::nullopt;
    }
    const auto revision = reader.At(4);
    const auto count = reader.At(8);
    const auto originals = reader.At(12);
    const auto translations = reader.At(16);
    if (!revision || (*revision >> 16) > 1 || !count || !originals || !translations) {
        return std::nullopt;
    }
    // Each entry takes 8 bytes of both tables: a count the bytes cannot hold is not a catalogue.
    if (*count > bytes.size() / 8) {
        return std::nullopt;
    }
    CMessageCatalogue catalogue;
    for (std::size_t i = 0; i < *count; ++i) {
        const auto original = reader.StringAt(std::size_t{*originals} + 8 * i);
        const auto translation = reader.StringAt(std::size_t{*translations} + 8 * i);
        if (!original || !translation) {
            return std::nullopt;
        }
        // The empty msgid is the catalogue's header, an untranslated entry no entry at all.
        if (!original->empty() && !translation->empty()) {
            catalogue.m_translations.emplace(*original, *translation);
        }
    }
    return catalogue;
}

CMessageCatalogue CMessageCatalogue::FromFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return {};
    }
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return FromBytes(bytes).value_or(CMessageCatalogue{});
}

const std::string* CMessageCatalogue::Find(std::string_view context, std::string_view msgid) const
{
    std::string key;
    key.reserve(context.size() + 1 + msgid.size());
    if (!context.empty()) {
        key.append(context).append(1, '\4');
    }
    key.append(msgid);
    const auto found = m_translations.find(key);
    return found == m_translations.end() ? nullptr : &found->second;
}
