/*
 * Ties the shared folders page to group records and adds nothing.
 */
#include "accounts/ui/GroupsDlgSharedFolders.h"

CGroupsDlgSharedFolders::CGroupsDlgSharedFolders(CAccountPageHost<t_group>& dialog, QWidget* parent)
    : CSharedFoldersPage<t_group>(dialog, parent)
{}
