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

#include <QCoreApplication>

COptionsDlg::COptionsDlg(COptions& options, bool isLocal, QWidget* parent)
    : CSAPrefsDialog(parent), m_options(options), m_isLocal(isLocal)
{
    setObjectName(QStringLiteral("optionsDialog"));
    SetTitle(QCoreApplication::translate("COptionsDlg", "Quarrow Server 选项"));
    RememberLayoutIn(options, COptions::SettingsDialogGeometry, COptions::SettingsDialogSplitter);
    COptionsPage* general = Register(std::make_unique<COptionsGeneralPage>(*this),
                                     QCoreApplication::translate("COptionsDlg", "常规设置"), nullptr);
    Register(std::make_unique<COptionsGeneralWelcomemessagePage>(*this),
             QCoreApplication::translate("COptionsDlg", "欢迎消息"), general);
    Register(std::make_unique<COptionsGeneralIpbindingsPage>(*this),
             QCoreApplication::translate("COptionsDlg", "IP 绑定"), general);
    Register(std::make_unique<COptionsIpFilterPage>(*this),
             QCoreApplication::translate("COptionsDlg", "IP 过滤"), general);
    Register(std::make_unique<COptionsPasvPage>(*this),
             QCoreApplication::translate("COptionsDlg", "被动模式设置"), nullptr);
    Register(std::make_unique<COptionsSecurityPage>(*this),
             QCoreApplication::translate("COptionsDlg", "安全设置"), nullptr);
    Register(std::make_unique<COptionsMiscPage>(*this), QCoreApplication::translate("COptionsDlg", "其他"),
             nullptr);
    Register(std::make_unique<COptionsAdminInterfacePage>(*this),
             QCoreApplication::translate("COptionsDlg", "管理接口设置"), nullptr);
    Register(std::make_unique<COptionsLoggingPage>(*this), QCoreApplication::translate("COptionsDlg", "日志"),
             nullptr);
    Register(std::make_unique<COptionsGSSPage>(*this), QCoreApplication::translate("COptionsDlg", "GSS 设置"),
             nullptr);
    Register(std::make_unique<COptionsSpeedLimitPage>(*this),
             QCoreApplication::translate("COptionsDlg", "速度限制"), nullptr);
    Register(std::make_unique<COptionsCompressionPage>(*this),
             QCoreApplication::translate("COptionsDlg", "文件传输压缩"), nullptr);
    Register(std::make_unique<COptionsSslPage>(*this),
             QCoreApplication::translate("COptionsDlg", "SSL/TLS 设置"), nullptr);
    Register(std::make_unique<COptionsAutobanPage>(*this),
             QCoreApplication::translate("COptionsDlg", "自动禁止"), nullptr);
}

// Defined here because the header only declares COptionsPage, and destroying the owned pages needs
// the full type.
COptionsDlg::~COptionsDlg() = default;

COptionsPage* COptionsDlg::Register(std::unique_ptr<COptionsPage> page, const QString& title,
                                    COptionsPage* parent)
{
    // The pointer is taken before the move empties page. It stays valid when the vector grows,
    // since only the owning pointers are moved, not the pages.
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
    return UnsendableLine(QCoreApplication::translate("COptionsDlg", "设置").toStdString(), problem);
}
