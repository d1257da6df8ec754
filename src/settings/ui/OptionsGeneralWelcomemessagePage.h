#pragma once
// The welcome message page: the custom message sent to every client that connects, and whether
// the server hides it in its log.

#include "settings/ui/OptionsPage.h"

#include <string>

class QCheckBox;
class QPlainTextEdit;

class COptionsGeneralWelcomemessagePage : public COptionsPage
{
    Q_OBJECT
public:
    explicit COptionsGeneralWelcomemessagePage(COptionsDlg& owner);

    // Stores the message with its lines cut and outer empty lines removed.
    void StorePage() override;
    void LoadPage() override;

    // Typing stops here (line breaks count as the CR LF the server gets); a longer received
    // message is kept whole.
    static constexpr int kMaxLength = 7500;

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    QPlainTextEdit* m_messageEdit;
    QCheckBox* m_hideCheck;
    std::string m_message;
    int m_hide = 0;
};
