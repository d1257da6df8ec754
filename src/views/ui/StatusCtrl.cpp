#include "views/ui/StatusCtrl.h"

#include "views/RtfLogReader.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

std::string headerFor(const QWidget& widget)
{
    const QFont font = widget.font();
    const int dpi = widget.logicalDpiY() > 0 ? widget.logicalDpiY() : 96;
    const int pixels = font.pixelSize() > 0 ? font.pixelSize() : qRound(font.pointSizeF() * dpi / 72.0);
    return BuildStatusHeader(font.family().toStdString(), -pixels, dpi);
}

CStatusLogWriter::Clock monotonicClock()
{
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] { return static_cast<std::int64_t>(timer->elapsed()); };
}

qreal twipsToPixels(int twips, int dpi)
{
    return twips * dpi / 1440.0;
}

} // namespace

CStatusCtrl::CStatusCtrl(QWidget* parent) : QTextEdit(parent), m_writer(headerFor(*this), monotonicClock())
{
    setObjectName(QStringLiteral("statusCtrl"));
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_flushTimer.setSingleShot(true);
    m_scrollTimer.setSingleShot(true);
    m_scrollTimer.setInterval(CStatusLogFollow::kScrollIntervalMs);
    connect(&m_flushTimer, &QTimer::timeout, this, &CStatusCtrl::FlushNow);
    connect(&m_scrollTimer, &QTimer::timeout, this, &CStatusCtrl::ScrollNow);
    replaceAll(m_writer.Clear());
}

void CStatusCtrl::AddLine(const std::string& text, int type)
{
    append(m_writer.AddLine(text, type));
    scheduleFlush();
}

void CStatusCtrl::FlushNow()
{
    m_flushTimer.stop();
    append(m_writer.OnFlushTimer());
    scheduleFlush();
}

void CStatusCtrl::scheduleFlush()
{
    if (m_writer.FlushTimerRunning() && !m_flushTimer.isActive()) {
        m_flushTimer.start(qMax(0, m_writer.MillisecondsUntilFlush()));
    }
}

void CStatusCtrl::ScrollNow()
{
    m_scrollTimer.stop();
    if (m_follow.OnScrollTimer()) {
        // Lay the document out to its end first, or the scroll range is still the old one.
        document()->documentLayout()->blockBoundingRect(document()->lastBlock());
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    }
}

int CStatusCtrl::LineCount() const
{
    return m_hasLines ? document()->blockCount() : 0;
}

int CStatusCtrl::FirstVisibleLine() const
{
    return cursorForPosition(QPoint(0, 0)).blockNumber();
}

int CStatusCtrl::VisibleLineCount() const
{
    const int offset = verticalScrollBar()->value();
    const int height = viewport()->height();
    int count = 0;
    for (QTextBlock block = document()->findBlockByNumber(FirstVisibleLine()); block.isValid();
         block = block.next()) {
        const QRectF rect = document()->documentLayout()->blockBoundingRect(block);
        if (rect.top() - offset >= height) {
            break;
        }
        ++count;
    }
    return count;
}

int CStatusCtrl::lineOfPosition(int position) const
{
    return document()->findBlock(position).blockNumber();
}

void CStatusCtrl::insertRuns(QTextCursor& cursor, const std::string& rtf)
{
    const RtfDocument doc = ReadRtfLog(rtf);
    const int dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
    QTextBlockFormat block;
    block.setLeftMargin(twipsToPixels(doc.leftIndentTwips, dpi));
    block.setTextIndent(twipsToPixels(doc.firstIndentTwips, dpi));
    // A batch longer than the log keeps only its last lines; inserting the rest only to trim
    // them again would stall the window under a flood of server lines.
    std::size_t first = 0;
    int paragraphs = 0;
    for (std::size_t i = doc.runs.size(); i-- > 0;) {
        if (doc.runs[i].paragraphBreak && ++paragraphs >= kStatusLogMaxLines) {
            first = i;
            break;
        }
    }
    for (std::size_t i = first; i < doc.runs.size(); ++i) {
        const RtfRun& run = doc.runs[i];
        QTextCharFormat format;
        if (run.colourIndex > 0 && run.colourIndex < static_cast<int>(doc.colours.size()) &&
            !doc.colours[static_cast<std::size_t>(run.colourIndex)].automatic) {
            const RtfColour& c = doc.colours[static_cast<std::size_t>(run.colourIndex)];
            format.setForeground(QColor(c.red, c.green, c.blue));
        }
        if (run.paragraphBreak) {
            cursor.insertBlock(block, format);
        } else {
            cursor.setBlockFormat(block);
        }
        if (!run.text.empty()) {
            cursor.insertText(QString::fromUtf8(run.text.data(), static_cast<qsizetype>(run.text.size())),
                              format);
            m_hasLines = true;
        }
    }
}

void CStatusCtrl::replaceAll(const std::string& rtf)
{
    clear();
    m_hasLines = false;
    QTextCursor cursor(document());
    insertRuns(cursor, rtf);
    moveCursor(QTextCursor::End);
}

void CStatusCtrl::append(const std::string& rtf)
{
    if (rtf.empty()) {
        return;
    }
    QWidget* focusOwner = hasFocus() ? this : nullptr;
    QTextCursor selection = textCursor();
    t_logselection remembered{selection.selectionStart(), selection.selectionEnd()};
    const bool hadSelection = selection.hasSelection();
    const int visible = VisibleLineCount();
    // A pane shorter than a line (before the window is laid out) still looks at the end when its
    // scroll bar is at the bottom.
    QScrollBar* bar = verticalScrollBar();
    const bool wasAtEnd =
        m_follow.IsAtEnd(FirstVisibleLine(), visible, LineCount()) || bar->value() >= bar->maximum();

    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.beginEditBlock();
    insertRuns(end, rtf);
    end.endEditBlock();

    const int lines = document()->blockCount();
    if (lines > kStatusLogMaxLines) {
        const int removed = document()->findBlockByNumber(lines - kStatusLogMaxLines).position();
        remembered = ShiftSelectionForTrim(remembered, removed);
        QTextCursor head(document());
        head.setPosition(0);
        head.setPosition(removed, QTextCursor::KeepAnchor);
        head.removeSelectedText();
    }

    QTextCursor restored(document());
    if (hadSelection) {
        // Keep the direction the user selected in.
        const bool forward = selection.anchor() <= selection.position();
        restored.setPosition(forward ? remembered.start : remembered.end);
        restored.setPosition(forward ? remembered.end : remembered.start, QTextCursor::KeepAnchor);
    } else {
        restored.setPosition(qMin(remembered.start, document()->characterCount() - 1));
    }
    setTextCursor(restored);
    if (focusOwner != nullptr) {
        focusOwner->setFocus();
    }

    const auto action = m_follow.AfterAppend(wasAtEnd, remembered, lineOfPosition(remembered.start),
                                             lineOfPosition(remembered.end), FirstVisibleLine(), visible);
    switch (action) {
    case CStatusLogFollow::Action::Stay:
        break;
    case CStatusLogFollow::Action::ScrollOneLine:
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case CStatusLogFollow::Action::ScrollToEndLater:
        if (!m_scrollTimer.isActive()) {
            m_scrollTimer.start();
        }
        break;
    }
}

void CStatusCtrl::CopyToClipboard()
{
    if (textCursor().hasSelection()) {
        copy();
    } else {
        QApplication::clipboard()->setText(toPlainText());
    }
}

void CStatusCtrl::ClearAll()
{
    replaceAll(m_writer.Clear());
    m_follow.Clear();
}

void CStatusCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* copyAction =
        menu.addAction(QStringLiteral("复制到剪贴板(&O)"), this, &CStatusCtrl::CopyToClipboard);
    QAction* clearAction = menu.addAction(QStringLiteral("清除全部(&C)"), this, &CStatusCtrl::ClearAll);
    copyAction->setEnabled(LineCount() > 0);
    clearAction->setEnabled(LineCount() > 0);
    viewport()->setCursor(Qt::ArrowCursor);
    menu.exec(event->globalPos());
    viewport()->setCursor(Qt::IBeamCursor);
}

CStatusView::CStatusView(QWidget* parent) : QWidget(parent), m_ctrl(new CStatusCtrl(this))
{
    setObjectName(QStringLiteral("statusView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_ctrl);
}
