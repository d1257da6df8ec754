#pragma once
// Base of every page of a page-tree dialog. A page builds its controls in its constructor and
// exchanges them with its members in DoDataExchange (save: controls -> members with the limits
// checked; load: members -> controls).

#include <QWidget>
#include <cstddef>
#include <functional>

class CDataExchange;

class CSAPrefsSubDlg : public QWidget
{
    Q_OBJECT
public:
    explicit CSAPrefsSubDlg(QWidget* parent = nullptr);

    // Runs DoDataExchange in one direction; false when saving met a bad value (the exchange has
    // then focused the control and shown its prompt).
    bool UpdateData(bool saveAndValidate);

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
};
