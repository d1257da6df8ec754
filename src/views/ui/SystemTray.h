#pragma once
// The notification-area icon: a still or alternating look, a menu, restore on activation.

#include <QBasicTimer>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QSystemTrayIcon>

class QAction;
class QMenu;

class CSystemTray : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxToolTipLength = 127;

    // Which activation runs the default entry. StatusNotifierItem trays (KDE, GNOME's extension)
    // report every activation as a single one and never a double click.
    enum class RestoreOn { DoubleClick, SingleActivation };

    CSystemTray(const QIcon& icon, const QString& toolTip, QObject* parent = nullptr);
    ~CSystemTray() override;

    // A still look; stops any alternation.
    void SetIcon(const QIcon& icon);
    // Shows each icon of the list in turn, one per interval, wrapping to the first.
    void SetIconList(const QList<QIcon>& icons, int intervalMs);
    void SetToolTip(const QString& text);
    // A desktop notification from the icon; the last one is kept for tests.
    void ShowMessage(const QString& title, const QString& text);
    const QString& LastMessage() const { return m_lastMessage; }
    const QString& LastMessageTitle() const { return m_lastTitle; }
    // The menu shown on a right click; its default action is drawn bold and runs on activation.
    void SetMenu(QMenu* menu, QAction* defaultAction);

    // Announces the icon again; adds it anew when the notification area has lost it.
    void Refresh();

    // Chosen from the notification area in use when the icon is made; tests set it.
    void SetRestoreOn(RestoreOn restoreOn) { m_restoreOn = restoreOn; }
    RestoreOn restoreOn() const { return m_restoreOn; }
    // What the desktop's notification area reports.
    static RestoreOn DetectRestoreOn();

    bool isAnimating() const { return m_timer.isActive(); }
    int animationInterval() const { return m_intervalMs; }
    int currentIndex() const { return m_index; }
    QIcon currentIcon() const;
    QSystemTrayIcon* trayIcon() const { return m_tray; }

    // One tick of the alternation; public so tests can step it.
    void OnAnimationTick();

signals:
    void DefaultActionTriggered();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void apply(const QIcon& icon);
    void onActivated(QSystemTrayIcon::ActivationReason reason);

    QSystemTrayIcon* m_tray;
    QString m_lastMessage;
    QString m_lastTitle;
    QList<QIcon> m_icons;
    int m_index = 0;
    int m_intervalMs = 0;
    QBasicTimer m_timer;
    QAction* m_default = nullptr;
    RestoreOn m_restoreOn = RestoreOn::DoubleClick;
};
