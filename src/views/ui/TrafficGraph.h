#pragma once
// A small live graph of the bytes per second the server received and sent over the last
// minutes. It draws from the traffic history and repaints once a second, when the history moves.

#include "views/TrafficHistory.h"

#include <QTimer>
#include <QWidget>

class CTrafficGraph : public QWidget
{
    Q_OBJECT
public:
    explicit CTrafficGraph(QWidget* parent = nullptr);

    // A transfer count from the server: direction 0 received, 1 sent.
    void AddTraffic(int direction, std::int64_t bytes) { m_history.Add(direction, bytes); }
    // The second has ended (its own timer calls this; tests call it directly).
    void Tick();

    const CTrafficHistory& History() const { return m_history; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CTrafficHistory m_history;
    QTimer m_timer;
};

// "1.5 KB/秒" style text of a rate, as the status bar writes speeds.
QString TrafficRateText(std::int64_t bytesPerSecond);
