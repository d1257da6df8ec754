#pragma once
// Logging page: whether the server writes a log file, its size limit, one file or one per day,
// and how old daily files may grow before the server deletes them.

#include "settings/ui/OptionsPage.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

class COptionsLoggingPage : public COptionsPage
{
    Q_OBJECT
public:
    explicit COptionsLoggingPage(COptionsDlg& owner);

    void StorePage() override;
    void LoadPage() override;

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    void UpdateControlState();

    QCheckBox* m_enableBox;
    QCheckBox* m_limitSizeBox;
    QLineEdit* m_sizeEdit;
    QRadioButton* m_singleFileRadio;
    QRadioButton* m_dailyFilesRadio;
    QCheckBox* m_deleteBox;
    QLineEdit* m_daysEdit;

    int m_enable = 0;
    int m_limitSize = 0;
    std::string m_size = "100"; // shown while no limit is set
    std::int64_t m_fileType = 0;
    int m_deleteOld = 0;
    std::string m_days = "14"; // shown while old files are kept
};
