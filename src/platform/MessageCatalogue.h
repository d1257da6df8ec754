#pragma once
// A compiled GNU gettext catalogue (.mo, as msgfmt writes it), read into memory: the lookup of
// Translate without the process locale. Bytes of any shape are refused or read safely.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

class CMessageCatalogue
{
public:
    // nullopt when the bytes are not a catalogue (bad magic, revision, or a table or string outside
    // the bytes).
    static std::optional<CMessageCatalogue> FromBytes(std::string_view bytes);
    // An empty catalogue when the file is missing or not a catalogue.
    static CMessageCatalogue FromFile(const std::string& path);

    // The translation of msgid in msgctxt (an empty context is none), or nullptr when there is none.
    const std::string* Find(std::string_view context, std::string_view msgid) const;
    std::size_t size() const { return m_translations.size(); }

private:
    std::unordered_map<std::string, std::string> m_translations; // "context\4msgid" (or "msgid") -> msgstr
};
