#include "settings/ui/OptionsDataDialog.h"

OptionsDataDialog::OptionsDataDialog(COptions& options, bool isLocal, QWidget* parent)
    : m_dialog(options, isLocal, parent)
{}

bool OptionsDataDialog::ParseBlock(const std::uint8_t* data, std::size_t length)
{
    return m_dialog.ParseSettingsBlock(data, length);
}

bool OptionsDataDialog::ShowModal()
{
    return m_dialog.Show();
}

std::optional<std::vector<std::uint8_t>> OptionsDataDialog::BuildBlock()
{
    return m_dialog.BuildSettingsBlock();
}
