#pragma once
// Lets the main window drive the settings dialog as one of its data dialogs.

#include "session/DataDialog.h"
#include "settings/ui/OptionsDlg.h"

#include <QPointer>

class COptions;
class QWidget;

class OptionsDataDialog : public DataDialogInterface
{
public:
    OptionsDataDialog(COptions& options, bool isLocal, QWidget* parent);
    ~OptionsDataDialog() override;

    bool ParseBlock(const std::uint8_t* data, std::size_t length) override;
    bool ShowModal() override;
    std::optional<std::vector<std::uint8_t>> BuildBlock() override;
    void SetStatusReporter(StatusReporter reporter) override;

    COptionsDlg& Dialog() { return *m_dialog; }

private:
    // The parent window may delete the dialog first (it is its child); the guard notices.
    QPointer<COptionsDlg> m_dialog;
};
