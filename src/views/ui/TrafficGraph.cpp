/*
 * Draws the received and sent bytes of each past second as two lines below a row of text with the
 * latest figures. Counts gather in m_history; once a second Tick closes the current second and
 * asks for a repaint. paintEvent reads the history afresh and scales both lines to one common
 * peak, so they can be compared.
 */
#include "views/ui/TrafficGraph.h"

#include "session/SpeedText.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// A window colour under half lightness counts as a dark theme and gets the paler shade; sentColour
// chooses its red by the same test.
QColor receivedColour(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightnessF() < 0.5 ? QColor(0x6c, 0xd9, 0x6c)
                                                              : QColor(0x1a, 0x8f, 0x1a);
}

QColor sentColour(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightnessF() < 0.5 ? QColor(0xff, 0x80, 0x80)
                                                              : QColor(0xc8, 0x20, 0x20);
}

} // namespace

QString TrafficRateText(std::int64_t bytesPerSecond)
{
    return QString::fromStdString(FormatSpeedText(bytesPerSecond));
}

CTrafficGraph::CTrafficGraph(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("trafficGraph"));
    setToolTip(tr("最近几分钟每秒接收 (绿色) 和发送 (红色) 的字节"));
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &CTrafficGraph::Tick);
    m_timer.start();
}

void CTrafficGraph::Tick()
{
    // The history moves on even while the graph is hidden, so no seconds are missing when it is
    // shown again; only the repaint is skipped.
    m_history.Tick();
    if (isVisible()) {
        update();
    }
}

QSize CTrafficGraph::sizeHint() const
{
    return {400, fontMetrics().height() * 4};
}

QSize CTrafficGraph::minimumSizeHint() const
{
    // The text row takes one line of the height, so two lines leave about one for the plot.
    return {60, fontMetrics().height() * 2};
}

void CTrafficGraph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    const auto& history = m_history.History();
    // The floor of 1024 avoids a division by zero on an idle link and keeps a few bytes from
    // filling the whole height. The text row prints this raised value as the peak too.
    const std::int64_t peak = std::max<std::int64_t>(m_history.Peak(), 1024);
    const int textHeight = fontMetrics().height();
    const QRectF plot = QRectF(rect()).adjusted(2, textHeight + 2, -2, -2);
    // N seconds have N - 1 gaps between them: 5 seconds over 80 pixels are 20 apart. The lower
    // limit of 1 keeps the divisor above zero when there is a single second.
    const double step = plot.width() / static_cast<double>(std::max<std::size_t>(m_history.Seconds() - 1, 1));
    // Newest second at the right edge.
    const std::size_t first = m_history.Seconds() - history.size();
    painter.setRenderHint(QPainter::Antialiasing);
    for (int direction = 0; direction < 2; ++direction) {
        QPainterPath path;
        // If 10 of 60 seconds are kept, first is 50 and the points take places 50 to 59, the last
        // one at the right edge. The y axis points down, so heights are subtracted from the
        // bottom: half the peak lands halfway up.
        for (std::size_t i = 0; i < history.size(); ++i) {
            const std::int64_t value = direction == 0 ? history[i].received : history[i].sent;
            const QPointF point(plot.left() + step * static_cast<double>(first + i),
                                plot.bottom() -
                                    plot.height() * static_cast<double>(value) / static_cast<double>(peak));
            if (i == 0) {
                path.moveTo(point);
            } else {
                path.lineTo(point);
            }
        }
        painter.setPen(QPen(direction == 0 ? receivedColour(palette()) : sentColour(palette()), 1.5));
        painter.drawPath(path);
    }
    // Before any second is kept, a default one supplies the figures for the text.
    const auto last = history.empty() ? CTrafficHistory::t_second{} : history.back();
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(
        QRectF(rect()).adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignTop,
        tr("接收 %1   发送 %2   峰值 %3")
            .arg(TrafficRateText(last.received), TrafficRateText(last.sent), TrafficRateText(peak)));
}
