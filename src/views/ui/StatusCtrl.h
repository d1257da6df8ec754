#pragma once
// The coloured, self-trimming status log. CStatusLogWriter batches the lines (one append per
// 250 ms however many arrive); each batch is inserted with the formats of the log's rich-text
// definitions. The view follows the end only while the user looks at it and otherwise keeps
// the user's characters on screen.

#include "views/LogLineOffer.h"
#include "views/StatusLogFollow.h"
#include "views/StatusLogWriter.h"

#include <QPlainTextEdit>
#include <QTextCharFormat>
#include <QTimer>
#include <functional>
#include <optional>

class CHangingIndentLayout;

class CStatusCtrl : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit CStatusCtrl(QWidget* parent = nullptr);

    void AddLine(const std::string& text, int type);
    // A line already in its shown form (ShownLogText), as the log tools keep it: not cut again.
    void AddShownLine(std::string_view shown, int type);

    // What the menu does with a session's line. Unset, it only copies the line's address.
    struct t_linehandlers
    {
        std::function<t_loglineoffer(std::string_view line)> offer;
        std::function<void(std::int32_t session)> show;
        std::function<void(std::int32_t session)> ban;
    };
    void SetLineHandlers(t_linehandlers handlers) { m_lineHandlers = std::move(handlers); }
    // The text of the log line at a point of the viewport; null beside and below the lines.
    QString LineAt(const QPoint& viewportPos) const;

    // Copies the selection, or the whole log when nothing is selected (the selection stays).
    void CopyToClipboard();
    void ClearAll();
    // What the menu's "clear all" does; unset, ClearAll. The view behind the log tools clears
    // their history with it.
    void SetClearAllHandler(std::function<void()> clear) { m_clearAll = std::move(clear); }
    // Lines given to AddLine that are not in the document yet.
    std::size_t PendingLines() const { return m_writer.PendingCount(); }

    // Log lines held now (the empty document counts as none).
    int LineCount() const;
    // Lines that are visible from the first visible one.
    int FirstVisibleLine() const;
    int VisibleLineCount() const;

    // The colours in use: the rich text's own on a light palette, readable ones on a dark one.
    const t_statuslogscheme& Scheme() const { return m_scheme; }
    // The rich text the writer describes for the lines shown so far would start with this.
    const std::string& Header() const { return m_writer.Header(); }

    // Test seams: run the timers' work at once.
    void FlushNow();
    void ScrollNow();
    bool IsScrollTimerActive() const { return m_scrollTimer.isActive(); }
    bool IsFlushTimerActive() const { return m_flushTimer.isActive(); }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Where the user's view is: its top block, and the line of that block at the top.
    struct ScrollAnchor
    {
        int block = 0;
        int line = 0;
    };

    // What an append must know of the view from before its edits.
    struct AppendStart
    {
        int anchorBefore = 0;
        int positionBefore = 0;
        int visible = 0;
        bool wasAtEnd = false;
        ScrollAnchor anchor;
    };
    struct Trim
    {
        int characters = 0;
        int blocks = 0;
    };
    // A flood's second half, waiting for the next turn of the event loop.
    struct Spread
    {
        AppendStart start;
        Trim trim; // of the first half
        t_statusbatch rest;
    };
    // Floods longer than this go in over two turns of the event loop.
    static constexpr std::size_t kSpreadLines = 400;

    void append(const t_statusbatch& batch);
    void spreadAppend(const t_statusbatch& batch);
    void finishSpreadAppend();
    void flushByTimer();
    AppendStart beginAppend() const;
    Trim insertPart(const t_statusbatch& part);
    void endAppend(const AppendStart& start, const Trim& trim);
    void replaceAll(const t_statusbatch& batch);
    void insertLines(QTextCursor& cursor, const t_statusbatch& batch);
    Trim trimToLimits();
    // Takes out, before `batch` goes in, the oldest lines that would leave the log over its
    // limits with it.
    Trim trimBefore(const t_statusbatch& batch);
    ScrollAnchor scrollAnchor() const;
    void restoreScrollAnchor(const ScrollAnchor& anchor, int removedBlocks);
    void applyScheme();
    // `line`: the log line the menu acts on (the one clicked, or the cursor's from the keyboard).
    void showMenu(const QPoint& globalPos, const QString& line);
    void addLineEntries(QMenu& menu, const QString& line);
    void scheduleFlush();
    int lineOfPosition(int position) const;

    CHangingIndentLayout* m_layout = nullptr; // owned by the document
    CStatusLogWriter m_writer;
    CStatusLogFollow m_follow;
    t_statuslogscheme m_scheme{};
    QTextCharFormat m_formats[16]; // by colour number - 1
    QTextBlockFormat m_blockFormat;
    QTimer m_flushTimer;
    QTimer m_scrollTimer;
    QTimer m_spreadTimer;
    std::optional<Spread> m_spread;
    t_linehandlers m_lineHandlers;
    std::function<void()> m_clearAll;
    bool m_hasLines = false;
    bool m_rightPressed = false;
    bool m_menuOnRelease = false;
};
