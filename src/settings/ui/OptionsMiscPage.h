#pragma once
// Miscellaneous page: passwords in the server's log, the interface's own start-minimised choice,
// transfer buffer sizes, shared write access and PORT addresses.

#include "settings/ui/OptionsPage.h"

class QCheckBox;
class QLineEdit;

class COptionsMiscPage : public COptionsPage
{
    Q_OBJECT
public:
    explicit COptionsMiscPage(COptionsDlg& owner);

    void StorePage() override;
    // The start-minimised choice, into the interface's own settings file.
    void StoreInterfaceOptions() override;
    void LoadPage() override;

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    QCheckBox* m_hidePasswordsBox;
    QCheckBox* m_startMinimizedBox;
    QLineEdit* m_transferBufferEdit;
    QLineEdit* m_socketBufferEdit;
    QCheckBox* m_sharedWriteBox;
    QCheckBox* m_ignoreLocalPortBox;

    int m_hidePasswords = 0;
    int m_startMinimized = 0;
    std::string m_transferBuffer;
    std::string m_socketBuffer;
    int m_sharedWrite = 0;
    int m_ignoreLocalPort = 0;
};
