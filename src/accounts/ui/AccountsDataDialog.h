#pragma once
// How the main window drives the users and the groups dialog: the accounts block in, the
// modal run, the block back after OK.

#include "accounts/ui/GroupsDlg.h"
#include "accounts/ui/UsersDlg.h"
#include "session/DataDialog.h"

#include <QPointer>

class COptions;
class QWidget;

class UsersDataDialog : public DataDialogInterface
{
public:
    // layout: where the dialog keeps its size and splitter (none in tests that need no file).
    UsersDataDialog(bool isLocal, QWidget* parent, DataDialogStatus status = {}, COptions* layout = nullptr);
    ~UsersDataDialog() override;

    bool ParseBlock(const std::uint8_t* data, std::size_t length) override;
    bool ShowModal() override;
    std::optional<std::vector<std::uint8_t>> BuildBlock() override;

    CUsersDlg* dialog() const { return m_dialog; }

private:
    // The dialog is a child of the main window, which may go first.
    QPointer<CUsersDlg> m_dialog;
};

class GroupsDataDialog : public DataDialogInterface
{
public:
    GroupsDataDialog(bool isLocal, QWidget* parent, DataDialogStatus status = {}, COptions* layout = nullptr);
    ~GroupsDataDialog() override;

    bool ParseBlock(const std::uint8_t* data, std::size_t length) override;
    bool ShowModal() override;
    std::optional<std::vector<std::uint8_t>> BuildBlock() override;

    CGroupsDlg* dialog() const { return m_dialog; }

private:
    QPointer<CGroupsDlg> m_dialog;
};
