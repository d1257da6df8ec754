#include "settings/ui/OptionsDlg.h"

#include "local/Options.h"
#include "settings/ui/OptionsAdminInterfacePage.h"
#include "settings/ui/OptionsAutobanPage.h"
#include "settings/ui/OptionsCompressionPage.h"
#include "settings/ui/OptionsGSSPage.h"
#include "settings/ui/OptionsGeneralIpbindingsPage.h"
#include "settings/ui/OptionsGeneralPage.h"
#include "settings/ui/OptionsGeneralWelcomemessagePage.h"
#include "settings/ui/OptionsIpFilterPage.h"
#include "settings/ui/OptionsLoggingPage.h"
#include "settings/ui/OptionsMiscPage.h"
#include "settings/ui/OptionsPage.h"
#include "settings/ui/OptionsPasvPage.h"
#include "settings/ui/OptionsSecurityPage.h"
#include "settings/ui/OptionsSpeedLimitPage.h"
#include "settings/ui/OptionsSslPage.h"

COptionsDlg::COptionsDlg(COptions& options, bool isLocal, QWidget* parent)
    : CSAPrefsDialog(parent), m_options(options), m_isLocal(isLocal)
{
    setObjectName(QStringLiteral("optionsDialog"));
    SetTitle(QStringLiteral("Quarrow Server 选项"));
    RememberLayoutIn(options, COptions::SettingsDialogGeometry, COptions::SettingsDialogSplitter);
    COptionsPage* general =
        Register(std::make_unique<COptionsGeneralPage>(*this), QStringLiteral("常规设置"), nullptr);
    Register(std::make_unique<COptionsGeneralWelcomemessagePage>(*this), QStringLiteral("欢迎消息"), general);
    Register(std::make_unique<COptionsGeneralIpbindingsPage>(*this), QStringLiteral("IP 绑定"), general);
    Register(std::make_unique<COptionsIpFilterPage>(*this), QStringLiteral("IP 过滤"), general);
    Register(std::make_unique<COptionsPasvPage>(*this), QStringLiteral("被动模式设置"), nullptr);
    Register(std::make_unique<COptionsSecurityPage>(*this), QStringLiteral("安全设置"), nullptr);
    Register(std::make_unique<COptionsMiscPage>(*this), QStringLiteral("其他"), nullptr);
    Register(std::make_unique<COptionsAdminInterfacePage>(*this), QStringLiteral("管理接口设置"), nullptr);
    Register(std::make_unique<COptionsLoggingPage>(*this), QStringLiteral("日志"), nullptr);
    Register(std::make_unique<COptionsGSSPage>(*this), QStringLiteral("GSS 设置"), nullptr);
    Register(std::make_unique<COptionsSpeedLimitPage>(*this), QStringLiteral("速度限制"), nullptr);
    Register(std::make_unique<COptionsCompressionPage>(*this), QStringLiteral("文件传输压缩"), nullptr);
    Register(std::make_unique<COptionsSslPage>(*this), QStringLiteral("SSL/TLS 设置"), nullptr);
    Register(std::make_unique<COptionsAutobanPage>(*this), QStringLiteral("自动禁止"), nullptr);
}

COptionsDlg::~COptionsDlg() = default;

COptionsPage* COptionsDlg::Register(std::unique_ptr<COptionsPage> page, const QString& title,
                                    COptionsPage* parent)
{
    COptionsPage* raw = page.get();
    pages.push_back(std::move(page));
    AddPage(*raw, title, parent);
    return raw;
}

bool COptionsDlg::ParseSettingsBlock(const std::uint8_t* data, std::size_t length)
{
    return m_settings.ParseSettingsBlock(data, length);
}

std::optional<std::vector<std::uint8_t>> COptionsDlg::BuildSettingsBlock() const
{
    return m_settings.BuildSettingsBlock();
}

bool COptionsDlg::Show()
{
    SetConstantText(QStringLiteral("Quarrow Server"));
    for (const auto& page : pages) {
        page->LoadPage();
        page->UpdateData(CDataExchange::Direction::Load);
    }
    if (exec() != QDialog::Accepted) {
        return false;
    }
    for (const auto& page : pages) {
        page->StoreInterfaceOptions();
    }
    return true;
}

bool COptionsDlg::CheckPages()
{
    for (const auto& page : pages) {
        page->ReadControls();
    }
    if (CSAPrefsSubDlg* current = CurrentPage(); current != nullptr && current->HasHeldFailure()) {
        current->ShowHeldFailure();
        return false;
    }
    for (const auto& page : pages) {
        // A page whose fields could not all be read has nothing whole to check yet.
        if (!page->HasHeldFailure() && !page->CheckValues()) {
            return false;
        }
    }
    for (const auto& page : pages) {
        if (page->HasHeldFailure()) {
            page->ShowHeldFailure();
            return false;
        }
    }
    return true;
}

void COptionsDlg::StorePages()
{
    for (const auto& page : pages) {
        page->StorePage();
    }
}

std::optional<std::string> COptionsDlg::BlockProblem()
{
    // The edits stay in the open dialog's pages: the next OK stores them again.
    const std::string problem = m_settings.BuildProblem();
    if (problem.empty()) {
        return std::nullopt;
    }
    return UnsendableLine("设置", problem);
}
