/*
 * Paints a one-line caption bar in two layers. The gradient and the constant text live in a cached
 * pixmap, while the title is drawn over it on every paint. Resizing the bar or changing the
 * constant text drops the pixmap, and the next paint renders it again; a new title only needs a
 * repaint.
 */
#include "settings/ui/SAPrefsStatic.h"

#include <QPainter>

CSAPrefsStatic::CSAPrefsStatic(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("captionBar"));
    // Qt does not clear the widget before painting, so paintEvent has to cover every pixel; the
    // pixmap does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A bar of one line: never squeezed away when the dialog is small.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumHeight(sizeHint().height());
}

QSize CSAPrefsStatic::sizeHint() const
{
    // A font 15 pixels high gives 24, one 20 pixels high gives 28.
    return {200, qMax(24, fontMetrics().height() + 8)};
}

void CSAPrefsStatic::SetTitle(const QString& title)
{
    m_title = title;
    update();
}

void CSAPrefsStatic::SetConstantText(const QString& text)
{
    m_constant = text;
    m_background = QPixmap();
    update();
}

QFont CSAPrefsStatic::captionFont(int weight) const
{
    QFont font = this->font();
    if (!m_face.isEmpty()) {
        // The chosen face comes first, and the widget's own family stands in when it is not
        // installed.
        font.setFamilies({m_face, font.family()});
    }
    font.setPixelSize(12);
    font.setWeight(weight >= 700 ? QFont::Bold : QFont::Normal);
    return font;
}

void CSAPrefsStatic::resizeEvent(QResizeEvent*)
{
    m_background = QPixmap();
}

void CSAPrefsStatic::renderBackground()
{
    const int width = qMax(1, this->width());
    const qreal ratio = devicePixelRatioF();
    m_background = QPixmap(QSize(width, height()) * ratio);
    m_background.setDevicePixelRatio(ratio);
    m_background.fill(Qt::black);
    QPainter p(&m_background);
    const QColor face = palette().color(QPalette::Button);
    // Strips from the right edge leftwards, each component falling with the square of the
    // distance of the strip's left edge; what is left at the far left stays black.
    const int strip = qMax(1, width / 128);
    // 64 bits, because t * t * c outgrows an int on wide bars: 4000 * 4000 * 255 is over four
    // thousand million.
    const long long w2 = static_cast<long long>(width) * width;
    for (int t = strip; t <= width; t += strip) {
        // At width 1280 and t = 640 a component of 200 becomes 200 - 50 = 150; at t = 1280 it
        // reaches 0.
        auto fade = [&](int c) { return static_cast<int>(c - static_cast<long long>(t) * t * c / w2); };
        p.fillRect(QRect(width - t, 0, strip, height()),
                   QColor(fade(face.red()), fade(face.green()), fade(face.blue())));
    }
    if (!m_constant.isEmpty()) {
        QFont bold = captionFont(700);
        p.setFont(bold);
        const QRect area = rect().adjusted(0, 0, -5, 0);
        p.setPen(palette().color(QPalette::Highlight));
        // The highlight copy, one pixel down and right, must come first so that the
        // shadow-coloured text lies on top and looks embossed.
        p.drawText(area.translated(1, 1), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, m_constant);
        p.setPen(palette().color(QPalette::Shadow));
        p.drawText(area, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, m_constant);
    }
}

void CSAPrefsStatic::paintEvent(QPaintEvent*)
{
    if (m_background.isNull() || m_background.deviceIndependentSize().toSize() != size()) {
        renderBackground();
    }
    QPainter p(this);
    p.drawPixmap(0, 0, m_background);
    p.setFont(captionFont(m_weight));
    p.setPen(palette().color(QPalette::Button));
    p.drawText(rect().adjusted(5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_title);
}
