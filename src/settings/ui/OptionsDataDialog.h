#pragma once
// Lets the main window drive the settings dialog as one of its data dialogs.

#include "session/DataDialog.h"
#include "settings/ui/OptionsDlg.h"

class COptions;
class QWidget;

class OptionsDataDialog : public DataDialogInterface
{
public:
    OptionsDataDialog(COptions& options, bool isLocal, QWidget* parent);

    bool ParseBlock(const std::uint8_t* data, std::size_t length) override;
    bool ShowModal() override;
    std::optional<std::vector<std::uint8_t>> BuildBlock() override;

    COptionsDlg& Dialog() { return m_dialog; }

private:
    COptionsDlg m_dialog;
};
