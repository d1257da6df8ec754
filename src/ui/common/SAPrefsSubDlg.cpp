#include "ui/common/SAPrefsSubDlg.h"

#include "platform/qt/DataExchange.h"

CSAPrefsSubDlg::CSAPrefsSubDlg(QWidget* parent) : QWidget(parent) {}

bool CSAPrefsSubDlg::UpdateData(bool saveAndValidate)
{
    CDataExchange dx(saveAndValidate ? CDataExchange::Direction::Save : CDataExchange::Direction::Load,
                     [this] { BringToFront(); });
    dx.SetMaxTextBytes(MaxTextBytes());
    DoDataExchange(dx);
    return !dx.failed();
}

void CSAPrefsSubDlg::DoDataExchange(CDataExchange&) {}

std::size_t CSAPrefsSubDlg::MaxTextBytes() const
{
    return static_cast<std::size_t>(-1);
}

void CSAPrefsSubDlg::OnPageHelp() {}
