#include "views/ui/StatusCtrl.h"

#include "views/ui/MenuStatusTips.h"
#include "views/ui/ScrollBarPictures.h"
#include "views/ui/StatusLogLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>

namespace {

struct HeaderFont
{
    QString face;
    int pixels = 0;
    int dpi = 96;
};

// A font set in points has no pixel size, so it is worked out from the resolution: 9 points at 96
// dpi give 9 * 96 / 72 = 12 pixels.
HeaderFont headerFontOf(const QWidget& widget)
{
    const QFont font = widget.font();
    HeaderFont result;
    result.face = font.family();
    result.dpi = widget.logicalDpiY() > 0 ? widget.logicalDpiY() : 96;
    result.pixels = font.pixelSize() > 0 ? font.pixelSize() : qRound(font.pointSizeF() * result.dpi / 72.0);
    return result;
}

// Milliseconds since this call, unaffected by changes to the system time. The timer is shared
// because the returned function object must be copyable, and all its copies have to count from the
// same start.
CStatusLogWriter::Clock monotonicClock()
{
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] { return static_cast<std::int64_t>(timer->elapsed()); };
}

// A twip is 1/1440 inch, so 720 twips at 96 dpi are 48 pixels.
qreal twipsToPixels(int twips, int dpi)
{
    return twips * dpi / 1440.0;
}

QColor qColour(t_rgb c)
{
    return QColor(c.red, c.green, c.blue);
}

t_rgb rgbOf(const QColor& c)
{
    return {c.red(), c.green(), c.blue()};
}

// Uses the same test for empty text as insertLines, so false means that inserting the batch would
// add nothing.
bool hasText(const t_statusbatch& batch)
{
    for (const t_statusline& line : batch.lines) {
        if (!line.text.empty()) {
            return true;
        }
    }
    return false;
}

} // namespace

CStatusCtrl::CStatusCtrl(QWidget* parent) : QPlainTextEdit(parent), m_writer(std::string(), monotonicClock())
{
    setObjectName(QStringLiteral("statusCtrl"));
    setAccessibleName(tr("状态日志"));
    auto* log = new QTextDocument(this);
    m_layout = new CHangingIndentLayout(log);
    log->setDocumentLayout(m_layout);
    log->setUndoRedoEnabled(false);
    setDocument(log);
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    new CScrollBarPictures(verticalScrollBar());
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    // The rich text's font and paragraph definitions, and the formats taken from them.
    const HeaderFont font = headerFontOf(*this);
    m_writer = CStatusLogWriter(BuildStatusHeader(font.face.toStdString(), -font.pixels, font.dpi),
                                monotonicClock());
    const int halfPoints = StatusFontHalfPoints(-font.pixels, font.dpi);
    const qreal indent = twipsToPixels(kStatusIndentTwips, font.dpi);
    m_blockFormat.setLeftMargin(indent);
    m_blockFormat.setTextIndent(-indent);
    m_blockFormat.setTabPositions({QTextOption::Tab(indent, QTextOption::LeftTab)});
    for (QTextCharFormat& format : m_formats) {
        format.setFontFamilies({font.face});
        if (halfPoints > 0) {
            format.setFontPointSize(halfPoints / 2.0);
        }
    }
    applyScheme();

    m_flushTimer.setSingleShot(true);
    m_scrollTimer.setSingleShot(true);
    m_scrollTimer.setInterval(CStatusLogFollow::kScrollIntervalMs);
    connect(&m_flushTimer, &QTimer::timeout, this, &CStatusCtrl::flushByTimer);
    m_spreadTimer.setSingleShot(true);
    m_spreadTimer.setInterval(0);
    connect(&m_spreadTimer, &QTimer::timeout, this, &CStatusCtrl::finishSpreadAppend);
    connect(&m_scrollTimer, &QTimer::timeout, this, &CStatusCtrl::ScrollNow);
    replaceAll(m_writer.Clear());
}

void CStatusCtrl::AddLine(const std::string& text, int type)
{
    spreadAppend(m_writer.AddLine(text, type));
    scheduleFlush();
}

void CStatusCtrl::AddShownLine(std::string_view shown, int type)
{
    spreadAppend(m_writer.AddShownLine(shown, type));
    scheduleFlush();
}

void CStatusCtrl::FlushNow()
{
    m_flushTimer.stop();
    finishSpreadAppend();
    append(m_writer.OnFlushTimer());
    scheduleFlush();
}

void CStatusCtrl::flushByTimer()
{
    spreadAppend(m_writer.OnFlushTimer());
    scheduleFlush();
}

// A timer already running keeps its deadline, so a burst of lines can't push the flush back again
// and again. An overdue flush gives a delay of 0 and runs from the event loop as soon as it can.
void CStatusCtrl::scheduleFlush()
{
    if (m_writer.FlushTimerRunning() && !m_flushTimer.isActive()) {
        m_flushTimer.start(qMax(0, m_writer.MillisecondsUntilFlush()));
    }
}

// m_follow is asked again when the timer fires, so the decision to scroll is made on its state at
// that moment and not when the timer was started.
void CStatusCtrl::ScrollNow()
{
    m_scrollTimer.stop();
    if (m_follow.OnScrollTimer()) {
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    }
}

// An empty document still has one block, so the block count alone can't tell no lines from one;
// m_hasLines does.
int CStatusCtrl::LineCount() const
{
    return m_hasLines ? document()->blockCount() : 0;
}

int CStatusCtrl::FirstVisibleLine() const
{
    return firstVisibleBlock().blockNumber();
}

// Counts messages, not wrapped rows, and includes one cut off at the bottom: in a viewport 100
// pixels high, blocks with tops at 0, 40, 80 and 120 give 3.
int CStatusCtrl::VisibleLineCount() const
{
    const int height = viewport()->height();
    const QPointF offset = contentOffset();
    int count = 0;
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        if (blockBoundingGeometry(block).translated(offset).top() >= height) {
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

// Colours come from the widget's own palette, then go into the formats for new lines, the
// viewport, and the lines already shown. Colour numbers run from 1 to 16, while the arrays are
// indexed from 0.
void CStatusCtrl::applyScheme()
{
    m_scheme =
        StatusLogScheme(rgbOf(palette().color(QPalette::Base)), rgbOf(palette().color(QPalette::Text)));
    for (int i = 0; i < 16; ++i) {
        m_formats[i].setForeground(qColour(m_scheme.colours[i]));
    }
    // The page is the viewport's own: the widget's palette stays the user's, so its changes
    // still reach this control.
    QPalette page = viewport()->palette();
    page.setColor(QPalette::Base, qColour(m_scheme.page));
    page.setColor(QPalette::Text, qColour(m_scheme.colours[StatusColourIndex(0) - 1]));
    viewport()->setPalette(page);
    if (!m_hasLines) {
        return;
    }
    QTextCursor cursor(document());
    // One edit block for the whole loop, so the document reports a single change and not one per
    // line.
    cursor.beginEditBlock();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        // A block whose state was never set has -1 and is skipped.
        const int colour = block.userState();
        if (colour < 1 || colour > 16) {
            continue;
        }
        cursor.setPosition(block.position());
        // The block's length counts its separator, which is left out of the selection: a block at
        // 10 with length 6 is selected from 10 to 15.
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
        cursor.setCharFormat(m_formats[colour - 1]);
    }
    cursor.endEditBlock();
}

void CStatusCtrl::resizeEvent(QResizeEvent* event)
{
    // The plain text edit breaks lines at its viewport's width when it wraps.
    m_layout->SetTextWidth(lineWrapMode() == QPlainTextEdit::WidgetWidth ? viewport()->width() : 0);
    m_layout->SetEagerBlocks(viewport()->height() / qMax(1, fontMetrics().lineSpacing()) + 2);
    QPlainTextEdit::resizeEvent(event);
}

void CStatusCtrl::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        applyScheme();
    }
}

namespace {

// Lines of a batch the trim would take out again at once: they are not inserted at all.
std::size_t linesToSkip(const t_statusbatch& batch)
{
    std::size_t withText = 0;
    for (const t_statusline& line : batch.lines) {
        withText += line.text.empty() ? 0 : 1;
    }
    return withText > static_cast<std::size_t>(kStatusLogMaxLines)
               ? withText - static_cast<std::size_t>(kStatusLogMaxLines)
               : 0;
}

// Calls keep for each line of the batch that goes in: those with text the trim would not take out.
template <typename Keep> void forEachKeptLine(const t_statusbatch& batch, Keep&& keep)
{
    std::size_t skip = linesToSkip(batch);
    for (const t_statusline& line : batch.lines) {
        if (line.text.empty()) {
            continue;
        }
        if (skip > 0) {
            --skip;
            continue;
        }
        keep(line);
    }
}

} // namespace

void CStatusCtrl::insertLines(QTextCursor& cursor, const t_statusbatch& batch)
{
    forEachKeptLine(batch, [&](const t_statusline& line) {
        const int colour = StatusColourIndex(line.type);
        const QTextCharFormat& format = m_formats[colour - 1];
        if (m_hasLines) {
            cursor.insertBlock(m_blockFormat, format);
        } else {
            cursor.setBlockFormat(m_blockFormat);
            cursor.setBlockCharFormat(format);
        }
        cursor.block().setUserState(colour);
        cursor.insertText(QString::fromUtf8(line.text.data(), static_cast<qsizetype>(line.text.size())),
                          format);
        m_hasLines = true;
    });
}

// Drops whole lines from the start until both limits hold, and reports how much went so that
// append can shift its saved positions. The last block always stays, even if it alone is longer
// than the text limit.
CStatusCtrl::Trim CStatusCtrl::trimToLimits()
{
    QTextDocument* doc = document();
    const int lines = doc->blockCount();
    const int characters = doc->characterCount() - 1; // the final paragraph mark is no text
    Trim trim;
    QTextBlock block = doc->firstBlock();
    while (block.next().isValid() &&
           (lines - trim.blocks > kStatusLogMaxLines || characters - trim.characters > kStatusLogTextLimit)) {
        // Lengths include separators, so the sum is also the position of the first kept block:
        // dropping "abc" and "de" gives 4 + 3 = 7.
        trim.characters += block.length();
        ++trim.blocks;
        block = block.next();
    }
    if (trim.characters > 0) {
        // Read before the removal, which merges this block into the first one and could leave it
        // with a dropped line's state.
        const int colour = block.userState();
        QTextCursor head(doc);
        head.setPosition(trim.characters, QTextCursor::KeepAnchor);
        head.removeSelectedText();
        doc->firstBlock().setUserState(colour); // the merged first block keeps the kept line's type
    }
    return trim;
}

CStatusCtrl::Trim CStatusCtrl::trimBefore(const t_statusbatch& batch)
{
    if (!m_hasLines) {
        return {};
    }
    // What the document holds once the batch is in: each line a block, each break a character.
    std::size_t skip = linesToSkip(batch);
    int addedLines = 0;
    qint64 addedCharacters = 0;
    for (const t_statusline& line : batch.lines) {
        if (line.text.empty()) {
            continue;
        }
        if (skip > 0) {
            --skip;
            continue;
        }
        ++addedLines;
        addedCharacters += static_cast<qint64>(line.units) + 1;
    }
    QTextDocument* doc = document();
    const int lines = doc->blockCount() + addedLines;
    const qint64 characters = doc->characterCount() - 1 + addedCharacters;
    Trim trim;
    QTextBlock block = doc->firstBlock();
    while (block.isValid() &&
           (lines - trim.blocks > kStatusLogMaxLines || characters - trim.characters > kStatusLogTextLimit)) {
        trim.characters += block.length();
        ++trim.blocks;
        block = block.next();
    }
    if (trim.blocks == 0) {
        return trim;
    }
    QTextCursor head(doc);
    if (!block.isValid()) {
        // Every line goes: the batch starts the log again in the one block a document keeps.
        trim.characters = doc->characterCount() - 1;
        head.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        head.removeSelectedText();
        m_hasLines = false;
        return trim;
    }
    const int colour = block.userState();
    head.setPosition(trim.characters, QTextCursor::KeepAnchor);
    head.removeSelectedText();
    doc->firstBlock().setUserState(colour); // the merged first block keeps the kept line's type
    return trim;
}

// The scroll bar counts wrapped rows. If the top block starts at row 40 and the bar is at 42, the
// anchor is that block, row 2, which still identifies the place after rows above it are removed.
CStatusCtrl::ScrollAnchor CStatusCtrl::scrollAnchor() const
{
    const QTextBlock top = firstVisibleBlock();
    return {top.blockNumber(), verticalScrollBar()->value() - top.firstLineNumber()};
}

// Block numbers shift down by the blocks trimmed: an anchor on block 12 after 5 removals is now
// block 7. The row is held within the block's present row count.
void CStatusCtrl::restoreScrollAnchor(const ScrollAnchor& anchor, int removedBlocks)
{
    QScrollBar* bar = verticalScrollBar();
    if (anchor.block < removedBlocks) {
        bar->setValue(0); // what the user looked at is gone: the oldest line kept is nearest
        return;
    }
    const QTextBlock top = document()->findBlockByNumber(anchor.block - removedBlocks);
    document()->documentLayout()->blockBoundingRect(top); // its lines, if the edit dropped them
    const int wanted = top.firstLineNumber() + qBound(0, anchor.line, qMax(0, top.lineCount() - 1));
    if (wanted > bar->maximum()) {
        bar->setMaximum(wanted); // the plain layout counts lines it has not broken yet as one
    }
    bar->setValue(wanted);
}

// m_hasLines has to be reset before insertLines, or the first line would open a second block below
// an empty one. The block format is set here too, so an empty batch still leaves the indent in
// place.
void CStatusCtrl::replaceAll(const t_statusbatch& batch)
{
    document()->clear();
    m_hasLines = false;
    QTextCursor cursor(document());
    cursor.setBlockFormat(m_blockFormat);
    insertLines(cursor, batch);
    trimToLimits();
    moveCursor(QTextCursor::End);
}

CStatusCtrl::AppendStart CStatusCtrl::beginAppend() const
{
    AppendStart start;
    // Plain numbers: a copy of the cursor would move with the edits too.
    start.anchorBefore = textCursor().anchor();
    start.positionBefore = textCursor().position();
    start.visible = VisibleLineCount();
    // A pane shorter than a line (before the window is laid out) still looks at the end when its
    // scroll bar is at the bottom.
    const QScrollBar* bar = verticalScrollBar();
    start.wasAtEnd =
        m_follow.IsAtEnd(FirstVisibleLine(), start.visible, LineCount()) || bar->value() >= bar->maximum();
    start.anchor = scrollAnchor();
    return start;
}

CStatusCtrl::Trim CStatusCtrl::insertPart(const t_statusbatch& part)
{
    // Separate edits, not one: the layout then sees a deletion at the start and an insertion at
    // the end, and lays out only the new lines, instead of one change over the whole document.
    // The old lines go first: a deletion after the insertion would drop the layouts of the new
    // lines on screen, and they would be shaped twice.
    Trim trim = trimBefore(part);
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.beginEditBlock();
    insertLines(end, part);
    end.endEditBlock();
    const Trim after = trimToLimits(); // only a batch that alone is over the limits
    trim.characters += after.characters;
    trim.blocks += after.blocks;
    return trim;
}

void CStatusCtrl::endAppend(const AppendStart& start, const Trim& trim)
{
    const int removed = trim.characters;
    // The user's cursor moved with the edits by itself; only a selection that reached the old end
    // grew over the new lines. Put it back on its own characters.
    const auto shifted = [removed](int position) { return qMax(0, position - removed); };
    QTextCursor now = textCursor();
    const int anchorWanted = shifted(start.anchorBefore);
    const int positionWanted = shifted(start.positionBefore);
    if (now.anchor() != anchorWanted || now.position() != positionWanted) {
        now.setPosition(anchorWanted);
        now.setPosition(positionWanted, QTextCursor::KeepAnchor);
        setTextCursor(now); // scrolls to it; the anchor below puts the view back
    }
    restoreScrollAnchor(start.anchor, trim.blocks);

    m_layout->FlushSize(); // the end scrolled to below counts the lines just broken
    const t_logselection selection{now.selectionStart(), now.selectionEnd()};
    const auto action =
        m_follow.AfterAppend(start.wasAtEnd, selection, lineOfPosition(selection.start),
                             lineOfPosition(selection.end), FirstVisibleLine(), start.visible);
    QScrollBar* bar = verticalScrollBar();
    switch (action) {
    case CStatusLogFollow::Action::Stay:
        break;
    case CStatusLogFollow::Action::ScrollOneLine:
        bar->setValue(bar->value() + 1);
        break;
    case CStatusLogFollow::Action::ScrollToEndLater:
        // The end is shown in this same event: a frame painted before the deferred scroll would
        // show the lines shifted by the trim. The timer's scroll still comes, and costs nothing.
        bar->setValue(bar->maximum());
        if (!m_scrollTimer.isActive()) {
            m_scrollTimer.start();
        }
        break;
    }
}

void CStatusCtrl::append(const t_statusbatch& batch)
{
    // A line that only waits for the flush timer leaves a flood's second half to its turn.
    if (!hasText(batch)) {
        return;
    }
    finishSpreadAppend();
    const AppendStart start = beginAppend();
    endAppend(start, insertPart(batch));
}

void CStatusCtrl::spreadAppend(const t_statusbatch& batch)
{
    if (!hasText(batch)) {
        return;
    }
    finishSpreadAppend();
    // The lines that go in, in order; what the log could not keep is left out as insertLines does.
    std::vector<t_statusline> lines;
    forEachKeptLine(batch, [&](const t_statusline& line) { lines.push_back(line); });
    if (lines.size() <= kSpreadLines) {
        append(batch);
        return;
    }
    // A flood goes in over two turns of the event loop, each within a frame. The view shows what
    // it showed until the second part is in, and the new lines are broken once, at the end.
    Spread spread;
    spread.start = beginAppend();
    const auto half = static_cast<std::ptrdiff_t>(lines.size() / 2);
    spread.rest.lines.assign(std::make_move_iterator(lines.begin() + half),
                             std::make_move_iterator(lines.end()));
    t_statusbatch first;
    first.lines.assign(std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.begin() + half));
    viewport()->setUpdatesEnabled(false);
    m_layout->SetEagerSuspended(true);
    spread.trim = insertPart(first);
    m_spread = std::move(spread);
    m_spreadTimer.start();
}

void CStatusCtrl::finishSpreadAppend()
{
    if (!m_spread) {
        return;
    }
    m_spreadTimer.stop();
    Spread spread = std::move(*m_spread);
    m_spread.reset();
    m_layout->SetEagerSuspended(false);
    const Trim last = insertPart(spread.rest);
    spread.trim.characters += last.characters;
    spread.trim.blocks += last.blocks;
    viewport()->setUpdatesEnabled(true);
    endAppend(spread.start, spread.trim);
}

void CStatusCtrl::CopyToClipboard()
{
    finishSpreadAppend();
    if (textCursor().hasSelection()) {
        copy();
    } else {
        QApplication::clipboard()->setText(toPlainText());
    }
}

void CStatusCtrl::ClearAll()
{
    finishSpreadAppend();
    replaceAll(m_writer.Clear());
    m_follow.Clear();
}

void CStatusCtrl::mousePressEvent(QMouseEvent* event)
{
    m_rightPressed = event->button() == Qt::RightButton;
    QPlainTextEdit::mousePressEvent(event);
}

void CStatusCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        m_rightPressed = false;
        // Set by contextMenuEvent when the request came during the press. The menu is then about
        // the line under the pointer at release, and the base class doesn't see this release.
        if (m_menuOnRelease) {
            m_menuOnRelease = false;
            const QPoint at = event->globalPosition().toPoint();
            showMenu(at, LineAt(viewport()->mapFromGlobal(at)));
            return;
        }
    }
    QPlainTextEdit::mouseReleaseEvent(event);
}

void CStatusCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    // Platforms that ask for the menu on the right button's press get it on the release.
    if (event->reason() == QContextMenuEvent::Mouse && m_rightPressed) {
        m_menuOnRelease = true;
        event->accept();
        return;
    }
    // From the keyboard the menu is about the cursor's line; from the pointer about the line under it.
    QString line;
    if (event->reason() == QContextMenuEvent::Keyboard) {
        line = m_hasLines ? textCursor().block().text() : QString();
    } else {
        line = LineAt(viewport()->mapFromGlobal(event->globalPos()));
    }
    showMenu(event->globalPos(), line);
}

// Returns the whole message, even when only one of its wrapped rows is under the point, and an
// empty string below the last line. A block's bottom edge belongs to the next one: with blocks at
// 0 to 40 and 40 to 60, y = 40 gives the second.
QString CStatusCtrl::LineAt(const QPoint& viewportPos) const
{
    if (!m_hasLines) {
        return {};
    }
    const QPointF offset = contentOffset();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF box = blockBoundingGeometry(block).translated(offset);
        if (box.top() > viewportPos.y()) {
            break;
        }
        if (viewportPos.y() < box.bottom()) {
            return block.text();
        }
    }
    return {};
}

void CStatusCtrl::showMenu(const QPoint& globalPos, const QString& line)
{
    QMenu menu(this);
    menu.setToolTipsVisible(true);
    ShowStatusTipsIn(menu, *this);
    QAction* copyAction = menu.addAction(tr("复制到剪贴板(&O)"), this, &CStatusCtrl::CopyToClipboard);
    QAction* clearAction = menu.addAction(tr("清除全部(&C)"), this, [this] {
        if (m_clearAll) {
            m_clearAll();
        } else {
            ClearAll();
        }
    });
    copyAction->setEnabled(LineCount() > 0);
    clearAction->setEnabled(LineCount() > 0);
    menu.addSeparator();
    addLineEntries(menu, line);
    viewport()->setCursor(Qt::ArrowCursor);
    menu.exec(globalPos);
    viewport()->setCursor(Qt::IBeamCursor);
}

namespace {

// A text from the server as a menu label: its own ampersands shown, and never a whole line long.
QString labelText(const std::string& text)
{
    constexpr qsizetype kMost = 60;
    QString label = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (label.size() > kMost) {
        // Cut before the ampersands are doubled, so a pair is never split: 75 characters become 59
        // plus the ellipsis, and "a&b" becomes "a&&b".
        label = label.left(kMost - 1) + QChar(0x2026);
    }
    return label.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// A note takes the place of the general description and is also set as the tool tip.
void setNote(QAction* action, const std::string& note, const QString& whatItDoes)
{
    const QString tip =
        note.empty() ? whatItDoes : QString::fromUtf8(note.data(), static_cast<qsizetype>(note.size()));
    action->setStatusTip(tip);
    if (!note.empty()) {
        action->setToolTip(tip);
    }
}

} // namespace

void CStatusCtrl::addLineEntries(QMenu& menu, const QString& line)
{
    const std::string text = line.toStdString();
    const t_loglineoffer offer =
        m_lineHandlers.offer ? m_lineHandlers.offer(text) : LogLineOffer(text, nullptr, false);
    const QString address = offer.address.empty() ? QString() : QLatin1Char(' ') + labelText(offer.address);
    const QString session =
        offer.session ? QString::asprintf(" %06d", static_cast<int>(*offer.session)) : QString();

    QAction* copy = menu.addAction(tr("复制 IP 地址%1(&I)").arg(address));
    copy->setObjectName(QStringLiteral("copyLineAddress"));
    copy->setEnabled(offer.CanCopyAddress());
    setNote(copy, {}, tr("将这一行的客户端 IP 地址复制到剪贴板"));
    connect(copy, &QAction::triggered, this, [value = offer.address] {
        QApplication::clipboard()->setText(
            QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
    });

    QAction* show = menu.addAction(tr("在用户列表中显示会话%1(&S)").arg(session));
    show->setObjectName(QStringLiteral("showLineSession"));
    show->setEnabled(offer.CanShow() && m_lineHandlers.show);
    setNote(show, offer.showNote, tr("在用户列表中选择这一行的会话"));

    QAction* ban = menu.addAction(tr("禁止该用户的 IP 地址%1(&B)").arg(address));
    ban->setObjectName(QStringLiteral("banLineAddress"));
    ban->setEnabled(offer.CanBan() && m_lineHandlers.ban);
    setNote(ban, offer.banNote, tr("断开这一行的会话并禁止它的 IP 地址"));

    if (offer.session) {
        const std::int32_t id = *offer.session;
        connect(show, &QAction::triggered, this, [this, id] {
            if (m_lineHandlers.show) {
                m_lineHandlers.show(id);
            }
        });
        connect(ban, &QAction::triggered, this, [this, id] {
            if (m_lineHandlers.ban) {
                m_lineHandlers.ban(id);
            }
        });
    }
}
