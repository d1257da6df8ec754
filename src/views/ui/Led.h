#pragma once
// An activity light of the status bar: round, bright, dark or grey, in its own colour.

#include <QBasicTimer>
#include <QColor>
#include <QWidget>

class CLed : public QWidget
{
    Q_OBJECT
public:
    enum class Look { Bright, Dark, Grey };
    static constexpr int PulseMs = 100;

    CLed(QColor colour, QWidget* parent = nullptr);

    // Lights the light for at least one pulse period; pulses that keep coming keep it lit.
    void Pulse();
    void SetLook(Look look);
    Look look() const { return m_look; }
    bool isPulseTimerRunning() const { return m_timer.isActive(); }

    // One period of the pulse timer; public so tests can step it.
    void OnPulseTick();

    QSize sizeHint() const override { return {14, 14}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QColor m_colour;
    Look m_look = Look::Dark;
    bool m_marked = false;
    QBasicTimer m_timer;
};
