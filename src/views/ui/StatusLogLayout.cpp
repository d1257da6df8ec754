#include "views/ui/StatusLogLayout.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <utility>

CHangingIndentLayout::CHangingIndentLayout(QTextDocument* document) : QPlainTextDocumentLayout(document) {}

bool CHangingIndentLayout::isIndented(const QTextBlock& block) const
{
    const QTextLayout* layout = block.layout();
    if (layout == nullptr || layout->lineCount() == 0) {
        return false;
    }
    const QTextBlockFormat format = block.blockFormat();
    const qreal margin = document()->documentMargin();
    const qreal first = margin + format.leftMargin() + format.textIndent();
    const qreal rest = margin + format.leftMargin();
    // Line positions are kept in 1/64 pixel.
    const auto near = [](qreal a, qreal b) { return qAbs(a - b) < 0.5; };
    return near(layout->lineAt(0).x(), first) &&
           (layout->lineCount() == 1 || near(layout->lineAt(1).x(), rest));
}

bool CHangingIndentLayout::indent(const QTextBlock& block)
{
    QTextLayout* layout = block.layout();
    const int linesBefore = block.lineCount();
    // A block the plain layout broke tells the width it had; otherwise it is the view's.
    const qreal margin = document()->documentMargin();
    const qreal available = layout->lineCount() > 0 ? layout->lineAt(0).width()
                            : m_textWidth > 0       ? m_textWidth - 2 * margin
                                                    : qreal(INT_MAX);
    const QTextBlockFormat format = block.blockFormat();
    const qreal firstX = qMax<qreal>(0, format.leftMargin() + format.textIndent());
    const qreal restX = qMax<qreal>(0, format.leftMargin());
    layout->beginLayout();
    qreal height = 0;
    int lines = 0;
    for (;;) {
        QTextLine line = layout->createLine();
        if (!line.isValid()) {
            break;
        }
        const qreal x = lines == 0 ? firstX : restX;
        line.setLeadingIncluded(true);
        line.setLineWidth(qMax<qreal>(1, available - x));
        line.setPosition(QPointF(margin + x, height));
        height += line.height();
        ++lines;
    }
    layout->endLayout();
    const_cast<QTextBlock&>(block).setLineCount(block.isVisible() ? lines : 0);
    return lines != linesBefore;
}

QRectF CHangingIndentLayout::blockBoundingRect(const QTextBlock& block) const
{
    if (block.isValid() && !isIndented(block)) {
        // Laid out lazily by the plain layout (after a resize, or first drawn): indent it now.
        auto* self = const_cast<CHangingIndentLayout*>(this);
        if (self->indent(block) && block.layout()->lineCount() > 1) {
            if (!self->m_linesChangedLazily) {
                QMetaObject::invokeMethod(self, &CHangingIndentLayout::FlushSize, Qt::QueuedConnection);
            }
            self->m_linesChangedLazily = true;
        }
    }
    return QPlainTextDocumentLayout::blockBoundingRect(block);
}

void CHangingIndentLayout::FlushSize()
{
    if (std::exchange(m_linesChangedLazily, false)) {
        emit documentSizeChanged(documentSize());
    }
}

void CHangingIndentLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    // The view measures the end while the plain layout reports the change, and so breaks the new
    // lines there: the size it then took counted them as one line each.
    QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
    bool linesChanged = std::exchange(m_linesChangedLazily, false);
    QTextDocument* doc = document();
    QTextBlock block = doc->findBlock(from);
    // An insertion into an empty document counts its final paragraph mark as added.
    const QTextBlock last = doc->findBlock(qBound(0, from + charsAdded, doc->characterCount() - 1));
    // The changed blocks the view may show at the end are laid out now, as the plain layout does
    // for a single block, so that the view's scroll range counts their lines; the others keep
    // theirs, or count as one line until they are drawn.
    const QTextBlock firstEager = doc->findBlockByNumber(qMax(0, doc->blockCount() - m_eagerBlocks));
    if (!m_eagerSuspended && last.isValid() && last.blockNumber() >= firstEager.blockNumber()) {
        if (block.blockNumber() < firstEager.blockNumber()) {
            block = firstEager;
        }
        for (; block.isValid(); block = block.next()) {
            if (!isIndented(block)) {
                linesChanged = indent(block) || linesChanged;
            }
            if (block == last) {
                break;
            }
        }
    }
    if (linesChanged) {
        emit documentSizeChanged(documentSize());
    }
}
