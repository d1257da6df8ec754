#pragma once
// The users dialog's "共享文件夹" page. A user without a group needs a home folder.

#include "accounts/User.h"
#include "accounts/ui/SharedFoldersPage.h"

class CUsersDlgSharedFolders : public CSharedFoldersPage<t_user>
{
    Q_OBJECT
public:
    explicit CUsersDlgSharedFolders(CAccountPageHost<t_user>& dialog, QWidget* parent = nullptr);
};
