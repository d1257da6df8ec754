/*
 * Passes host and parent to the shared folders page, which does all the work.
 */
#include "accounts/ui/UsersDlgSharedFolders.h"

CUsersDlgSharedFolders::CUsersDlgSharedFolders(CAccountPageHost<t_user>& dialog, QWidget* parent)
    : CSharedFoldersPage<t_user>(dialog, parent)
{}
