#include "settings/ui/OptionsPage.h"

#include "platform/qt/MessageBoxes.h"
#include "settings/ServerSettings.h"
#include "settings/SettingNumberText.h"
#include "settings/ui/OptionsDlg.h"

#include <QLineEdit>
#include <QPlainTextEdit>

COptionsPage::COptionsPage(COptionsDlg& owner) : m_owner(owner) {}

bool COptionsPage::ValidatePage()
{
    return UpdateData(CDataExchange::Direction::Save) && CheckValues();
}

bool COptionsPage::CheckValues()
{
    return true;
}

void COptionsPage::StorePage() {}

void COptionsPage::LoadPage() {}

void COptionsPage::StoreInterfaceOptions() {}

std::string COptionsPage::GetSettingNumberText(Setting setting) const
{
    return SettingNumberText(m_owner.GetSettingNumber(setting));
}

void COptionsPage::SetSettingNumberFromText(Setting setting, std::string_view text)
{
    m_owner.SetSettingNumber(setting, SettingNumberFromText(text));
}

std::size_t COptionsPage::MaxTextBytes() const
{
    return CServerSettings::kMaxTextBytes;
}

bool COptionsPage::FailOn(QWidget* control, const QString& message)
{
    // The page has to be in front before setFocus, as a hidden control cannot hold the keyboard
    // focus; the warning comes last so the field is already on view.
    m_owner.ShowPage(this);
    if (control != nullptr) {
        control->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            edit->selectAll();
        }
    }
    messageboxes::Warning(&m_owner, message);
    return false;
}
