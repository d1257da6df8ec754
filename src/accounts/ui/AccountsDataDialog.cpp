/*
 * Runs the users and the groups dialog behind one interface: an accounts block is parsed into the
 * dialog, the dialog is shown, and the edited block is handed back. Both classes forward to the
 * same three templates, which answer a destroyed dialog with false or nullopt.
 */
#include "accounts/ui/AccountsDataDialog.h"

#include "accounts/ui/GroupsDlg.h"
#include "accounts/ui/UsersDlg.h"
#include "local/Options.h"

namespace {

template <class Dialog> bool Parse(Dialog* dialog, const std::uint8_t* data, std::size_t length)
{
    return dialog != nullptr && dialog->ParseAccounts(data, length);
}

template <class Dialog> bool Show(Dialog* dialog)
{
    // Only the result of exec is used afterwards, not the dialog, and anything but acceptance
    // counts as false.
    return dialog != nullptr && dialog->exec() == QDialog::Accepted;
}

template <class Dialog> std::optional<std::vector<std::uint8_t>> Build(Dialog* dialog)
{
    if (dialog == nullptr) {
        return std::nullopt;
    }
    // Taking the block empties it in the dialog, so a second call finds none and builds a new one
    // from the dialog's current records.
    if (std::optional<std::vector<std::uint8_t>> built = dialog->TakeBuiltBlock()) {
        return built; // made by OK, which stays open when it cannot be made
    }
    std::vector<std::uint8_t> block;
    if (!dialog->BuildAccounts(block)) {
        return std::nullopt;
    }
    return block;
}

} // namespace

UsersDataDialog::UsersDataDialog(bool isLocal, QWidget* parent, DataDialogStatus status, COptions* layout)
    : m_dialog(new CUsersDlg(parent, isLocal))
{
    m_dialog->SetStatusReporter(std::move(status));
    if (layout != nullptr) {
        m_dialog->RememberLayoutIn(*layout, COptions::UsersDialogGeometry, COptions::UsersDialogSplitter);
    }
}

UsersDataDialog::~UsersDataDialog()
{
    // The QPointer is null when the parent has already deleted the dialog, and deleting null does
    // nothing. Otherwise the dialog goes here, and Qt removes it from its parent's children.
    delete m_dialog.data();
}

bool UsersDataDialog::ParseBlock(const std::uint8_t* data, std::size_t length)
{
    return Parse(m_dialog.data(), data, length);
}

bool UsersDataDialog::ShowModal()
{
    return Show(m_dialog.data());
}

std::optional<std::vector<std::uint8_t>> UsersDataDialog::BuildBlock()
{
    return Build(m_dialog.data());
}

GroupsDataDialog::GroupsDataDialog(bool isLocal, QWidget* parent, DataDialogStatus status, COptions* layout)
    : m_dialog(new CGroupsDlg(parent, isLocal))
{
    m_dialog->SetStatusReporter(std::move(status));
    if (layout != nullptr) {
        m_dialog->RememberLayoutIn(*layout, COptions::GroupsDialogGeometry, COptions::GroupsDialogSplitter);
    }
}

GroupsDataDialog::~GroupsDataDialog()
{
    // As for the users dialog, this is a no-op when the parent deleted the dialog first.
    delete m_dialog.data();
}

bool GroupsDataDialog::ParseBlock(const std::uint8_t* data, std::size_t length)
{
    return Parse(m_dialog.data(), data, length);
}

bool GroupsDataDialog::ShowModal()
{
    return Show(m_dialog.data());
}

std::optional<std::vector<std::uint8_t>> GroupsDataDialog::BuildBlock()
{
    return Build(m_dialog.data());
}
