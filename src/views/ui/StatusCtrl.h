#pragma once
// The coloured, self-trimming status log. Lines become rich text through CStatusLogWriter (one
// append per 250 ms however many lines arrive) and are read back into the document here; the
// view follows the end only while the user looks at it.

#include "views/StatusLogFollow.h"
#include "views/StatusLogWriter.h"

#include <QTextEdit>
#include <QTimer>

class CStatusCtrl : public QTextEdit
{
    Q_OBJECT
public:
    explicit CStatusCtrl(QWidget* parent = nullptr);

    void AddLine(const std::string& text, int type);

    // Copies the selection, or the whole log when nothing is selected (the selection stays).
    void CopyToClipboard();
    void ClearAll();

    // Log lines held now (the empty document counts as none).
    int LineCount() const;
    // Lines that are visible from the first visible one.
    int FirstVisibleLine() const;
    int VisibleLineCount() const;

    // Test seams: run the timers' work at once.
    void FlushNow();
    void ScrollNow();
    bool IsScrollTimerActive() const { return m_scrollTimer.isActive(); }
    bool IsFlushTimerActive() const { return m_flushTimer.isActive(); }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void append(const std::string& rtf);
    void replaceAll(const std::string& rtf);
    void insertRuns(QTextCursor& cursor, const std::string& rtf);
    void scheduleFlush();
    int lineOfPosition(int position) const;

    CStatusLogWriter m_writer;
    CStatusLogFollow m_follow;
    QTimer m_flushTimer;
    QTimer m_scrollTimer;
    bool m_hasLines = false;
};

// The upper pane of the main window: one status log filling it.
class CStatusView : public QWidget
{
    Q_OBJECT
public:
    explicit CStatusView(QWidget* parent = nullptr);

    void AddLine(const std::string& text, int type) { m_ctrl->AddLine(text, type); }
    CStatusCtrl* ctrl() const { return m_ctrl; }

private:
    CStatusCtrl* m_ctrl;
};
