/*
 * Shows one line of text whose wanted width grows with the widest text set and which is elided
 * when the actual width is smaller. Setting a text may raise the wanted width, which the size hint
 * reports to the layout. Painting, the tool tip and the elision test share one elided string, so
 * they agree at every width.
 */
#include "views/ui/StatusPane.h"

#include <QPainter>
#include <QStyle>

namespace {

constexpr int kTextPadding = 8;
// What a squeezed pane still shows: a few characters and the ellipsis.
constexpr int kMinimumCharacters = 4;

} // namespace

CStatusPane::CStatusPane(const QString& startText, QWidget* parent) : QLabel(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_wanted = textWidth(startText);
}

int CStatusPane::textWidth(const QString& text) const
{
    // Advances are rounded; the pixel more keeps a text that fits from being elided.
    return fontMetrics().horizontalAdvance(text) + 1 + 2 * frameWidth() + kTextPadding;
}

QRect CStatusPane::textArea() const
{
    return contentsRect().adjusted(kTextPadding / 2, 0, -kTextPadding / 2, 0);
}

QString CStatusPane::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, textArea().width());
}

void CStatusPane::SetPaneText(const QString& text)
{
    setText(text);
    const int needed = textWidth(text);
    // A shorter text skips the geometry update, so the neighbouring panes do not move when texts
    // alternate.
    if (needed > m_wanted) {
        m_wanted = needed;
        updateGeometry();
    }
    updateToolTip();
    update();
}

void CStatusPane::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    // A resize can start or end the eliding without a new text, so the tool tip is decided again
    // here.
    updateToolTip();
}

void CStatusPane::updateToolTip()
{
    // The whole text stays one hover away.
    setToolTip(IsElided() ? text() : QString());
}

bool CStatusPane::IsElided() const
{
    return shownText() != text();
}

QSize CStatusPane::sizeHint() const
{
    return {m_wanted, QLabel::sizeHint().height()};
}

QSize CStatusPane::minimumSizeHint() const
{
    const int least = fontMetrics().averageCharWidth() * kMinimumCharacters +
                      fontMetrics().horizontalAdvance(QChar(0x2026)) + 2 * frameWidth() + kTextPadding;
    // Capped by the wanted width, so a very short text does not give a minimum above the size
    // hint.
    return {qMin(least, m_wanted), QLabel::minimumSizeHint().height()};
}

void CStatusPane::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    // The elided text is drawn through the style because QLabel's own painting would draw the
    // whole text.
    style()->drawItemText(&painter, textArea(), static_cast<int>(alignment()), palette(), isEnabled(),
                          shownText(), foregroundRole());
}
