/*
 * Parses a received block into the members for its kind, then reports only the counts in a message
 * box. ParseBlock has to run before ShowModal, or the counts are those of empty containers.
 */
#include "views/ui/DataDialogPlaceholder.h"

#include "accounts/AccountsBlock.h"
#include "platform/qt/MessageBoxes.h"

#include <QString>

DataDialogPlaceholder::DataDialogPlaceholder(DataDialogKind kind, QWidget* parent)
    : m_kind(kind), m_parent(parent)
{}

bool DataDialogPlaceholder::ParseBlock(const std::uint8_t* data, std::size_t length)
{
    if (m_kind == DataDialogKind::Settings) {
        return m_settings.ParseSettingsBlock(data, length);
    }
    // Users and Groups share one block format, so both kinds fill both lists.
    return ParseAccountsBlock(data, length, m_groups, m_users);
}

bool DataDialogPlaceholder::ShowModal()
{
    QString what;
    switch (m_kind) {
    case DataDialogKind::Settings:
        what = QStringLiteral("已收到服务器设置（%1 条下载规则，%2 条上传规则）。")
                   .arg(m_settings.DownloadRules().size())
                   .arg(m_settings.UploadRules().size());
        break;
    case DataDialogKind::Users:
    case DataDialogKind::Groups:
        what =
            QStringLiteral("已收到帐户设置（%1 个组，%2 个用户）。").arg(m_groups.size()).arg(m_users.size());
        break;
    }
    messageboxes::Show(m_parent, messageboxes::Icon::Information,
                       what + QStringLiteral("此版本尚不能显示该对话框，未做任何更改。"));
    // The result is false however the message box was closed, matching BuildBlock, which has no
    // block to give.
    return false;
}

std::optional<std::vector<std::uint8_t>> DataDialogPlaceholder::BuildBlock()
{
    return std::nullopt;
}
