/*
 * Passes each call on to a settings dialog it creates, and answers false or nothing once that
 * dialog is gone.
 */
#include "settings/ui/OptionsDataDialog.h"

#include "settings/ui/OptionsDlg.h"

OptionsDataDialog::OptionsDataDialog(COptions& options, bool isLocal, QWidget* parent)
    : m_dialog(new COptionsDlg(options, isLocal, parent))
{}

OptionsDataDialog::~OptionsDataDialog()
{
    // If the parent has already deleted the dialog, the guard is null and this does nothing;
    // otherwise deleting it also takes it off the parent's list of children.
    delete m_dialog.data();
}

bool OptionsDataDialog::ParseBlock(const std::uint8_t* data, std::size_t length)
{
    return m_dialog != nullptr && m_dialog->ParseSettingsBlock(data, length);
}

bool OptionsDataDialog::ShowModal()
{
    return m_dialog != nullptr && m_dialog->Show();
}

std::optional<std::vector<std::uint8_t>> OptionsDataDialog::BuildBlock()
{
    if (m_dialog == nullptr) {
        return std::nullopt;
    }
    return m_dialog->BuildSettingsBlock();
}

void OptionsDataDialog::SetStatusReporter(StatusReporter reporter)
{
    if (m_dialog != nullptr) {
        m_dialog->SetStatusReporter(std::move(reporter));
    }
}
