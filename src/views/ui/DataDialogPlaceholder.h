#pragma once
// Stands in for the settings, users and groups dialogs until they exist: it parses the block
// the server sent (so a malformed block is still reported) and tells the administrator that the
// editor cannot be shown yet. It never sends anything back.

#include "accounts/Group.h"
#include "accounts/User.h"
#include "session/DataDialog.h"
#include "settings/ServerSettings.h"

#include <vector>

class QWidget;

class DataDialogPlaceholder : public DataDialogInterface
{
public:
    DataDialogPlaceholder(DataDialogKind kind, QWidget* parent);

    bool ParseBlock(const std::uint8_t* data, std::size_t length) override;
    bool ShowModal() override;
    std::optional<std::vector<std::uint8_t>> BuildBlock() override;

private:
    DataDialogKind m_kind;
    QWidget* m_parent;
    CServerSettings m_settings;
    std::vector<t_group> m_groups;
    std::vector<t_user> m_users;
};
