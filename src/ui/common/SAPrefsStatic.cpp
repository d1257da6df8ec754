#include "ui/common/SAPrefsStatic.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kTitleLeft = 5;
// WCAG AA for normal text.
constexpr double kReadableContrast = 4.5;

double linear(int component)
{
    const double c = component / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour)
{
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) + 0.0722 * linear(colour.blue());
}

// The first colour that reads on every background given, else the one that reads best.
QColor readableOn(std::initializer_list<QColor> candidates, std::initializer_list<QColor> backgrounds)
{
    QColor best;
    double bestContrast = -1;
    for (const QColor& colour : candidates) {
        double worst = 1e9;
        for (const QColor& back : backgrounds) {
            worst = std::min(worst, ContrastRatio(colour, back));
        }
        if (worst >= kReadableContrast) {
            return colour;
        }
        if (worst > bestContrast) {
            bestContrast = worst;
            best = colour;
        }
    }
    return best;
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

CSAPrefsStatic::CSAPrefsStatic(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("captionBar"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A bar of one line: never squeezed away when the dialog is small.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumHeight(sizeHint().height());
}

QSize CSAPrefsStatic::sizeHint() const
{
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
        font.setFamilies({m_face, font.family()});
    }
    font.setPixelSize(12);
    font.setWeight(weight >= 700 ? QFont::Bold : QFont::Normal);
    return font;
}

QColor CSAPrefsStatic::BackgroundAt(int x) const
{
    const int width = qMax(1, this->width());
    const int strip = qMax(1, width / 128);
    // The strip holding x, counted by the distance of its left edge from the right edge.
    const int t = ((width - x + strip - 1) / strip) * strip;
    if (t > width) {
        return Qt::black;
    }
    const QColor face = palette().color(QPalette::Button);
    const long long w2 = static_cast<long long>(width) * width;
    auto fade = [&](int c) { return static_cast<int>(c - static_cast<long long>(t) * t * c / w2); };
    return QColor(fade(face.red()), fade(face.green()), fade(face.blue()));
}

int CSAPrefsStatic::TitleRight() const
{
    return qMin(width() - 1, kTitleLeft + QFontMetrics(captionFont(m_weight)).horizontalAdvance(m_title));
}

QColor CSAPrefsStatic::TitleColour() const
{
    // The button face on the dark end, as the caption has always looked, unless the palette is
    // dark enough for that to vanish; then the palette's own text colour.
    const int right = TitleRight();
    const QPalette& colours = palette();
    return readableOn(
        {colours.color(QPalette::Button), colours.color(QPalette::ButtonText), Qt::white, Qt::black},
        {BackgroundAt(kTitleLeft), BackgroundAt((kTitleLeft + right) / 2), BackgroundAt(right)});
}

QColor CSAPrefsStatic::ConstantTextColour() const
{
    const QPalette& colours = palette();
    return readableOn({colours.color(QPalette::Shadow), colours.color(QPalette::ButtonText)},
                      {BackgroundAt(width() - 1), BackgroundAt(width() * 3 / 4)});
}

void CSAPrefsStatic::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange) {
        m_background = QPixmap();
    }
    QWidget::changeEvent(event);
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
    const long long w2 = static_cast<long long>(width) * width;
    for (int t = strip; t <= width; t += strip) {
        auto fade = [&](int c) { return static_cast<int>(c - static_cast<long long>(t) * t * c / w2); };
        p.fillRect(QRect(width - t, 0, strip, height()),
                   QColor(fade(face.red()), fade(face.green()), fade(face.blue())));
    }
    if (!m_constant.isEmpty()) {
        QFont bold = captionFont(700);
        p.setFont(bold);
        const QRect area = rect().adjusted(0, 0, -5, 0);
        p.setPen(palette().color(QPalette::Highlight));
        p.drawText(area.translated(1, 1), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, m_constant);
        p.setPen(ConstantTextColour());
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
    p.setPen(TitleColour());
    p.drawText(rect().adjusted(kTitleLeft, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               m_title);
}
