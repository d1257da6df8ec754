#pragma once
// The server settings as the settings dialog edits them: 60 cached values and the download and
// upload speed limit rules, read from and written to the settings block of the admin protocol.

#include "accounts/SpeedLimit.h"
#include "settings/SettingValue.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CServerSettings
{
public:
    // What the block can carry: a text's UTF-8 bytes in its 24-bit length, rules in a 16-bit count.
    static constexpr std::size_t kMaxTextBytes = 0xFFFFFF;
    static constexpr std::size_t kMaxRules = 0xFFFF;

    // Neither getter looks at the slot's kind.
    const std::string& GetSettingText(Setting setting) const;
    std::int64_t GetSettingNumber(Setting setting) const;
    void SetSettingText(Setting setting, std::string_view text);
    void SetSettingNumber(Setting setting, std::int64_t value);

    std::vector<CSpeedLimit>& DownloadRules() { return m_downloadRules; }
    std::vector<CSpeedLimit>& UploadRules() { return m_uploadRules; }
    const std::vector<CSpeedLimit>& DownloadRules() const { return m_downloadRules; }
    const std::vector<CSpeedLimit>& UploadRules() const { return m_uploadRules; }

    // Fills the cache and both rule lists from a received block. False for a block that is cut
    // short or malformed anywhere; the settings then stay as they were. Bytes after the upload
    // rules are ignored.
    bool ParseSettingsBlock(const std::uint8_t* data, std::size_t length);

    // The block to send, each setting in its table kind; nullopt when a text does not fit its
    // 24-bit length, is not valid UTF-8, or a rule list has more rules than its 16-bit count.
    std::optional<std::vector<std::uint8_t>> BuildSettingsBlock() const;
    // Why BuildSettingsBlock fails, in the program's words; empty when it does not.
    std::string BuildProblem() const;

private:
    // The size of the block BuildSettingsBlock writes.
    std::size_t BlockSize() const;
    const t_settingvalue& Slot(Setting setting) const;
    t_settingvalue& Slot(Setting setting);

    std::array<t_settingvalue, kSettingCount> m_values;
    std::vector<CSpeedLimit> m_downloadRules;
    std::vector<CSpeedLimit> m_uploadRules;
};
