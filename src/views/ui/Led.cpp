/*
 * Draws a round light that flashes on activity. A pulse on a dark light brightens it and starts a
 * timer, while a pulse during that period only sets a mark. A tick uses up the mark or, with none
 * set, darkens the light and stops the timer.
 */
#include "views/ui/Led.h"

#include <QPainter>
#include <QRadialGradient>
#include <QTimerEvent>

CLed::CLed(QColor colour, QWidget* parent) : QWidget(parent), m_colour(colour)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CLed::Pulse()
{
    if (m_look == Look::Bright && m_timer.isActive()) {
        m_marked = true;
        return;
    }
    SetLook(Look::Bright);
    m_marked = false;
    m_timer.start(PulseMs, this);
}

void CLed::OnPulseTick()
{
    // With pulses at 0 and 40 ms, the tick at 100 ms clears the mark and the one at 200 ms darkens
    // the light.
    if (m_marked) {
        m_marked = false;
        return;
    }
    m_timer.stop();
    SetLook(Look::Dark);
}

void CLed::SetLook(Look look)
{
    if (m_look != look) {
        m_look = look;
        update();
    }
}

void CLed::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer.timerId()) {
        OnPulseTick();
    } else {
        QWidget::timerEvent(event);
    }
}

void CLed::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor base = m_colour;
    if (m_look == Look::Dark) {
        base = m_colour.darker(300);
    } else if (m_look == Look::Grey) {
        base = QColor(150, 150, 150);
    }
    const qreal side = qMin(width(), height()) - 2.0;
    const QRectF box((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    // The gradient's centre lies up and left of the middle, which makes the disc look domed.
    QRadialGradient g(box.center() - QPointF(side / 5, side / 5), side * 0.7);
    g.setColorAt(0, m_look == Look::Bright ? base.lighter(170) : base.lighter(120));
    g.setColorAt(1, base);
    p.setBrush(g);
    p.setPen(QPen(base.darker(180), 1));
    p.drawEllipse(box);
}
