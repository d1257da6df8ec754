#pragma once
// An empty page that stands in for a page of the account dialogs whose file has not been
// written yet, so the dialogs build and run with all four tree entries.

#include "accounts/ui/AccountPage.h"
#include "accounts/ui/AccountPageHost.h"

template <class Record> class CAccountPagePlaceholder : public CAccountPage<Record>
{
public:
    explicit CAccountPagePlaceholder(CAccountPageHost<Record>& /*dialog*/, QWidget* parent = nullptr)
        : CAccountPage<Record>(parent)
    {}

    QString CheckPage() override { return QString(); }
    void SaveAccount(Record& /*account*/) override {}
    void LoadAccount(const Record* /*account*/) override {}
    void UpdateEnabling() override {}
};
