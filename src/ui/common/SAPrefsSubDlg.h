#pragma once
// Base of every page of a page-tree dialog. A page builds its controls in its constructor and
// exchanges them with its members in DoDataExchange (save: controls -> members with the limits
// checked; load: members -> controls).

#include "platform/qt/DataExchange.h"

#include <QWidget>
#include <cstddef>
#include <functional>
#include <optional>

class CSAPrefsSubDlg : public QWidget
{
    Q_OBJECT
public:
    explicit CSAPrefsSubDlg(QWidget* parent = nullptr);

    // Runs DoDataExchange in one direction; false when saving met a bad value (the exchange has
    // then focused the control and shown its prompt).
    bool UpdateData(CDataExchange::Direction direction);

    // OK's read of the page (controls -> members), once per check, with the prompt of a field
    // outside its limits held back: the dialog decides whose failure is told first and shows
    // it with ShowHeldFailure. False when a field failed.
    bool ReadControls();
    bool HasHeldFailure() const { return m_heldFailure.has_value(); }
    // Brings the page to the front, focuses the failed field and shows its prompt.
    void ShowHeldFailure();
    // Focuses the failed field and answers its prompt, for a dialog that shows it itself.
    QString FocusHeldFailure() const;

    // Set by the dialog the page is registered with: brings this page to the front.
    void SetBringToFront(std::function<void()> bringToFront) { m_bringToFront = std::move(bringToFront); }
    void BringToFront() const
    {
        if (m_bringToFront) {
            m_bringToFront();
        }
    }

    // The frame's help button was pressed while this page was current. Default: nothing.
    virtual void OnPageHelp();

protected:
    virtual void DoDataExchange(CDataExchange& dx);
    // The most UTF-8 bytes a text of this page may have: what the block it is sent in can carry.
    // Saving refuses a longer one on its field. Default: no limit.
    virtual std::size_t MaxTextBytes() const;

private:
    std::function<void()> m_bringToFront;
    std::optional<CDataExchange::Failure> m_heldFailure;
};
