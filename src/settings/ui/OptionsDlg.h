#pragma once
// The server settings dialog: fourteen pages on the page-tree frame over a cache of the server's
// 60 settings and its two speed limit rule lists. Filled from the settings block the server
// sent, shown modally once, and turned back into a block when the administrator confirmed.

#include "settings/ServerSettings.h"
#include "ui/common/SAPrefsDialog.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class COptions;
class COptionsPage;

namespace options_dlg_detail {
// Holds the pages in a base constructed before and destroyed after the frame, which refers to
// its registered pages until its own destructor has run.
struct PageStore
{
    std::vector<std::unique_ptr<COptionsPage>> pages;
};
} // namespace options_dlg_detail

// No Q_OBJECT: moc needs the QObject base first, and the page store must come before the frame.
class COptionsDlg : private options_dlg_detail::PageStore, public CSAPrefsDialog
{
public:
    // options: the interface's own settings (the miscellaneous page keeps its start-minimised
    // choice there). isLocal: the admin connection goes to this machine.
    COptionsDlg(COptions& options, bool isLocal, QWidget* parent = nullptr);
    ~COptionsDlg() override;

    const std::string& GetSettingText(Setting s) const { return m_settings.GetSettingText(s); }
    std::int64_t GetSettingNumber(Setting s) const { return m_settings.GetSettingNumber(s); }
    void SetSettingText(Setting s, std::string_view text) { m_settings.SetSettingText(s, text); }
    void SetSettingNumber(Setting s, std::int64_t value) { m_settings.SetSettingNumber(s, value); }

    CServerSettings& Settings() { return m_settings; }

    // The speed limit rules, edited by the speed limit page.
    std::vector<CSpeedLimit>& DownloadRules() { return m_settings.DownloadRules(); }
    std::vector<CSpeedLimit>& UploadRules() { return m_settings.UploadRules(); }

    bool ParseSettingsBlock(const std::uint8_t* data, std::size_t length);
    std::optional<std::vector<std::uint8_t>> BuildSettingsBlock() const;

    // Loads every page and runs the dialog modally; OK stores every page into the cache. True
    // when the administrator confirmed.
    bool Show();

    bool IsLocalConnection() const { return m_isLocal; }
    COptions& Options() const { return m_options; }

    // The registered pages in registration order.
    const std::vector<std::unique_ptr<COptionsPage>>& Pages() const { return pages; }

protected:
    // Reads every page's controls once. What fails first is told first: a field of the page in
    // front, then the pages' own rules in page order, then a field outside its limits on any
    // other page.
    bool CheckPages() override;
    // Every page into the cache.
    void StorePages() override;
    // Why the cache, as the pages stored it, would not build into a block.
    std::optional<std::string> BlockProblem() override;

private:
    COptionsPage* Register(std::unique_ptr<COptionsPage> page, const QString& title,
                           COptionsPage* parent = nullptr);

    CServerSettings m_settings;
    COptions& m_options;
    bool m_isLocal;
};
