#pragma once
// The status bar's state pane: online, offline, locked, going offline or disconnected in words
// and a colour, with the session count. It reads the session when told and twice a second, so
// that no event can leave it stale.

#include "views/ServerStatus.h"

#include <QLabel>
#include <QTimer>
#include <functional>

class CServerStatePane : public QLabel
{
    Q_OBJECT
public:
    struct t_reading
    {
        ServerStatusKind kind = ServerStatusKind::Disconnected;
        int sessions = 0;
    };
    using Source = std::function<t_reading()>;

    explicit CServerStatePane(Source source, QWidget* parent = nullptr);

    void Refresh();
    const t_reading& Shown() const { return m_shown; }
    QSize sizeHint() const override;

    // The colour of each state, chosen to read on the given window colour.
    static QColor StateColour(ServerStatusKind kind, const QColor& window);

protected:
    void changeEvent(QEvent* event) override;

private:
    void show(const t_reading& reading);

    Source m_source;
    t_reading m_shown;
    bool m_shownOnce = false;
    QTimer m_timer;
};
