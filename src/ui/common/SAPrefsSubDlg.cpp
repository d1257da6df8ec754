/*
 * Runs a page's DoDataExchange in two ways: UpdateData brings the page forward for a failed field
 * at once, while ReadControls keeps the failure in m_heldFailure for ShowHeldFailure or
 * FocusHeldFailure to use later.
 */
#include "ui/common/SAPrefsSubDlg.h"

CSAPrefsSubDlg::CSAPrefsSubDlg(QWidget* parent) : QWidget(parent) {}

bool CSAPrefsSubDlg::UpdateData(CDataExchange::Direction direction)
{
    CDataExchange dx(direction, [this] { BringToFront(); });
    dx.SetMaxTextBytes(MaxTextBytes());
    DoDataExchange(dx);
    return !dx.failed();
}

bool CSAPrefsSubDlg::ReadControls()
{
    CDataExchange dx(CDataExchange::Direction::Save);
    dx.SetMaxTextBytes(MaxTextBytes());
    dx.HoldFailure();
    DoDataExchange(dx);
    // Cleared on every read, so a page that passes now no longer reports the failure of an earlier
    // read.
    m_heldFailure.reset();
    if (dx.failed()) {
        m_heldFailure = dx.HeldFailure();
    }
    return !dx.failed();
}

void CSAPrefsSubDlg::ShowHeldFailure()
{
    if (m_heldFailure) {
        CDataExchange::ShowFailure(*m_heldFailure, [this] { BringToFront(); });
    }
}

QString CSAPrefsSubDlg::FocusHeldFailure() const
{
    if (!m_heldFailure) {
        return {};
    }
    CDataExchange::FocusFailure(*m_heldFailure);
    return m_heldFailure->prompt;
}

void CSAPrefsSubDlg::DoDataExchange(CDataExchange&) {}

std::size_t CSAPrefsSubDlg::MaxTextBytes() const
{
    return static_cast<std::size_t>(-1);
}

void CSAPrefsSubDlg::OnPageHelp() {}
