/*
 * Pulls the server's state from a callback and renders it as rich text in a label. The timer, the
 * constructor and a palette change all go through Refresh, which hands the reading to show. The
 * last reading is kept there, so the label is rebuilt only when the state or count differs or a
 * redraw is forced.
 */
#include "views/ui/ServerStatePane.h"

#include <QEvent>

CServerStatePane::CServerStatePane(Source source, QWidget* parent)
    : QLabel(parent), m_source(std::move(source))
{
    setObjectName(QStringLiteral("serverStatePane"));
    setTextFormat(Qt::RichText);
    // In a very narrow window the pane gives way first, down to its coloured dot (the tool tip
    // still says the state).
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("●")) + 4);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_timer.setInterval(500);
    connect(&m_timer, &QTimer::timeout, this, &CServerStatePane::Refresh);
    m_timer.start();
    // Fills the pane at once; the timer's first tick comes only after 500 ms.
    Refresh();
}

QColor CServerStatePane::StateColour(ServerStatusKind kind, const QColor& window)
{
    // Lightness runs from 0 to 1: a window of #202020 gives about 0.13 and takes the pale colours.
    const bool dark = window.lightnessF() < 0.5;
    switch (kind) {
    case ServerStatusKind::Online:
        return dark ? QColor(0x6c, 0xd9, 0x6c) : QColor(0x14, 0x6e, 0x14);
    case ServerStatusKind::Locked:
    case ServerStatusKind::GoingOffline:
        return dark ? QColor(0xf0, 0xc0, 0x40) : QColor(0x85, 0x56, 0x00);
    case ServerStatusKind::Offline:
        return dark ? QColor(0xff, 0x70, 0x70) : QColor(0xc0, 0x10, 0x10);
    case ServerStatusKind::Connecting:
    case ServerStatusKind::Disconnected:
        break;
    }
    return dark ? QColor(0xb0, 0xb0, 0xb0) : QColor(0x60, 0x60, 0x60);
}

QSize CServerStatePane::sizeHint() const
{
    // Measures a fixed text, not the current one, so the hinted width stays put as the state and
    // count change.
    return {fontMetrics().horizontalAdvance(tr("● 正在脱机 · 65535 个会话")) + 8,
            QLabel::sizeHint().height()};
}

void CServerStatePane::Refresh()
{
    // Calling an empty std::function throws, so without a source the label stays as it is.
    if (m_source) {
        show(m_source());
    }
}

void CServerStatePane::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // The colour is written into the text, so an unchanged reading must still be rendered
        // again for the new palette.
        m_shownOnce = false;
        Refresh();
    }
}

void CServerStatePane::show(const t_reading& reading)
{
    if (m_shownOnce && reading.kind == m_shown.kind && reading.sessions == m_shown.sessions) {
        return;
    }
    m_shown = reading;
    m_shownOnce = true;
    const QColor colour = StateColour(reading.kind, palette().color(QPalette::Window));
    QString text = QStringLiteral("<span style=\"color:%1\">●</span> <b style=\"color:%1\">%2</b>")
                       .arg(colour.name(), QString::fromStdString(ServerStatusWord(reading.kind)));
    const bool connected =
        reading.kind != ServerStatusKind::Disconnected && reading.kind != ServerStatusKind::Connecting;
    if (connected) {
        text += tr(" · %1 个会话").arg(reading.sessions);
    }
    setText(text);
    setToolTip(tr("服务器状态: %1").arg(QString::fromStdString(ServerStatusWord(reading.kind))));
}
