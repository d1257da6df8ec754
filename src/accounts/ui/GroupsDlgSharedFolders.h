#pragma once
// The groups dialog's "共享文件夹" page, with the automatic creation of a missing folder.

#include "accounts/Group.h"
#include "accounts/ui/SharedFoldersPage.h"

class CGroupsDlgSharedFolders : public CSharedFoldersPage<t_group>
{
    Q_OBJECT
public:
    explicit CGroupsDlgSharedFolders(CAccountPageHost<t_group>& dialog, QWidget* parent = nullptr);
};
