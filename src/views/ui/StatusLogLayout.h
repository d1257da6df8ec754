#pragma once
// The plain text layout with the status log's hanging indent: a paragraph's first line starts at
// its block format's left margin plus text indent, its wrapped lines at the left margin. The
// plain text layout keeps appends at the end and deletions at the start cheap, whatever the
// document holds; the rich-text one lays the whole document out again after each.

#include <QPlainTextDocumentLayout>

class CHangingIndentLayout : public QPlainTextDocumentLayout
{
    Q_OBJECT
public:
    explicit CHangingIndentLayout(QTextDocument* document);

    QRectF blockBoundingRect(const QTextBlock& block) const override;

    // The width the view gives its lines (its viewport's, or 0 for no wrapping), as the plain
    // layout has it; blocks it has not broken yet are broken here once, with the indent.
    void SetTextWidth(qreal width) { m_textWidth = width; }
    // How many blocks at the end are broken into lines as soon as they change: as many as the
    // view can show, so that the end it scrolls to is laid out. Older ones are broken when first
    // drawn, so a batch of thousands of lines costs what the screen shows of it.
    void SetEagerBlocks(int blocks) { m_eagerBlocks = qMax(1, blocks); }
    // While suspended nothing is broken as it changes: the first part of a flood that a second
    // part pushes off the screen at once.
    void SetEagerSuspended(bool suspended) { m_eagerSuspended = suspended; }

    // Tells the view now of lines that blocks broken while drawn or measured have added; it is
    // told once the current event has returned otherwise.
    void FlushSize();

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    bool isIndented(const QTextBlock& block) const;
    // Returns whether the block's line count changed.
    bool indent(const QTextBlock& block);

    qreal m_textWidth = 0;
    int m_eagerBlocks = 64;
    bool m_eagerSuspended = false;
    bool m_linesChangedLazily = false; // blockBoundingRect broke a block into more lines, untold
};
