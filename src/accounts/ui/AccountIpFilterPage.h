#pragma once
// The address filter page of the users and the groups dialog: the deny and the allow list of an
// account as two free-text fields, one entry per line (any white space separates entries).

#include "accounts/ui/AccountPage.h"
#include "accounts/ui/AccountPageHost.h"

#include <string>

class QLabel;
class QPlainTextEdit;
class QVBoxLayout;

template <class Record> class CAccountIpFilterPage : public CAccountPage<Record>
{
public:
    // The most characters typing may put into a field (a longer list from the server is kept
    // whole).
    static constexpr int kMaxFieldLength = 20000;

    QString CheckPage() override;
    void SaveAccount(Record& account) override;
    void SaveCheckedAccount(Record& account) override;
    void LoadAccount(const Record* account) override;
    void UpdateEnabling() override;

    static QString InvalidEntryMessage();

protected:
    // The page starts with the two fields and the note for both pages; AddNote adds more below.
    CAccountIpFilterPage(CAccountPageHost<Record>& dialog, QWidget* parent);

    void DoDataExchange(CDataExchange& dx) override;
    // A field holds many entries: the block limits each entry, not the field (see CheckPage).
    std::size_t MaxTextBytes() const override { return static_cast<std::size_t>(-1); }
    void AddNote(const QString& text);

private:
    QPlainTextEdit* addField(const QString& label, const QString& objectName);

    CAccountPageHost<Record>& m_dialog;
    QVBoxLayout* m_layout;
    QPlainTextEdit* m_denied;
    QPlainTextEdit* m_allowed;
    std::string m_deniedText;
    std::string m_allowedText;
};
