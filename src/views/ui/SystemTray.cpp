/*
 * Keeps one notification-area icon with a list of looks, of which m_index names the current one.
 * SetIcon and SetIconList replace the list, a basic timer steps through it when it holds more than
 * one icon, and each look reaches the tray through apply, which wraps it in the square-drawing
 * engine. An activation is judged by m_restoreOn, then triggers the menu's default action and
 * emits the signal. m_restoreOn is detected just before the icon is shown, in the constructor or
 * later in Refresh.
 */
#include "views/ui/SystemTray.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QFileInfo>
#include <QIconEngine>
#include <QMenu>
#include <QPainter>
#include <QTimerEvent>

namespace {

// Draws an icon into the largest centred square of whatever slot the notification area offers,
// so a wide or tall slot does not stretch it into an oval.
class SquareIconEngine : public QIconEngine
{
public:
    explicit SquareIconEngine(QIcon icon) : m_icon(std::move(icon)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const int side = std::min(rect.width(), rect.height());
        // A slot of 32 by 24 at the origin gives a side of 24 and a left edge of (32 - 24) / 2 =
        // 4, so 4 pixels stay free on each side.
        const QRect square(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2, side,
                           side);
        m_icon.paint(painter, square, Qt::AlignCenter, mode, state);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // A new QPixmap has undefined content; the strips outside the square would show it.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return m_icon.availableSizes(mode, state);
    }

    // QIcon clones its engine when a shared icon is about to be changed, so the copy must draw the
    // same icon by itself.
    QIconEngine* clone() const override { return new SquareIconEngine(m_icon); }

private:
    QIcon m_icon;
};

} // namespace

CSystemTray::CSystemTray(const QIcon& icon, const QString& toolTip, QObject* parent)
    : QObject(parent), m_tray(new QSystemTrayIcon(this))
{
    m_icons = {icon};
    apply(icon);
    SetToolTip(toolTip);
    connect(m_tray, &QSystemTrayIcon::activated, this, &CSystemTray::onActivated);
    // Without a notification area the icon stays hidden and m_restoreOn keeps its default; Refresh
    // makes up for both once an area appears.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_restoreOn = DetectRestoreOn();
        m_tray->show();
    }
}

CSystemTray::~CSystemTray()
{
    m_tray->hide();
}

CSystemTray::RestoreOn CSystemTray::DetectRestoreOn()
{
    // Qt shows the icon as a StatusNotifierItem exactly when a host for such items is registered
    // on the session bus; otherwise it embeds it in an X11 tray, which reports double clicks.
    const QString runtimeBus = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/bus");
    // With neither a bus address nor the usual socket there is no session bus to ask, so no
    // connection is tried.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") && !QFileInfo::exists(runtimeBus)) {
        return RestoreOn::DoubleClick;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
    if (!bus.isConnected() || bus.interface() == nullptr || !bus.interface()->isServiceRegistered(watcher)) {
        return RestoreOn::DoubleClick;
    }
    QDBusInterface watcherObject(watcher, QStringLiteral("/StatusNotifierWatcher"), watcher, bus);
    // The property read below blocks, so its wait is limited to half a second. A failed read gives
    // an invalid QVariant, whose toBool() is false, and the answer is then DoubleClick.
    watcherObject.setTimeout(500);
    return watcherObject.property("IsStatusNotifierHostRegistered").toBool() ? RestoreOn::SingleActivation
                                                                             : RestoreOn::DoubleClick;
}

void CSystemTray::onActivated(QSystemTrayIcon::ActivationReason reason)
{
    // A double click restores in both modes. A single one does so only in SingleActivation mode;
    // otherwise one click on an X11 tray would already restore.
    const bool restore = reason == QSystemTrayIcon::DoubleClick ||
                         (reason == QSystemTrayIcon::Trigger && m_restoreOn == RestoreOn::SingleActivation);
    if (!restore) {
        return;
    }
    if (m_default != nullptr) {
        m_default->trigger();
    }
    emit DefaultActionTriggered();
}

void CSystemTray::SetIcon(const QIcon& icon)
{
    m_timer.stop();
    m_intervalMs = 0;
    m_icons = {icon};
    m_index = 0;
    apply(icon);
}

void CSystemTray::SetIconList(const QList<QIcon>& icons, int intervalMs)
{
    // An empty list changes nothing: the present look and a running alternation go on.
    if (icons.isEmpty()) {
        return;
    }
    m_icons = icons;
    m_index = 0;
    m_intervalMs = intervalMs;
    apply(m_icons.first());
    // A list of one is a still look and needs no timer, though animationInterval() then still
    // returns the given interval.
    if (icons.size() > 1) {
        m_timer.start(intervalMs, this);
    } else {
        m_timer.stop();
    }
}

void CSystemTray::SetToolTip(const QString& text)
{
    m_tray->setToolTip(text.left(MaxToolTipLength));
}

void CSystemTray::ShowMessage(const QString& title, const QString& text)
{
    // Recorded before the check, so LastMessage() also answers where the desktop cannot show
    // messages.
    m_lastMessage = text;
    m_lastTitle = title;
    if (QSystemTrayIcon::isSystemTrayAvailable() && QSystemTrayIcon::supportsMessages()) {
        m_tray->showMessage(title, text, QSystemTrayIcon::Information, 10000);
    }
}

void CSystemTray::SetMenu(QMenu* menu, QAction* defaultAction)
{
    // Kept as a plain pointer and used at each activation, so the action must live until SetMenu
    // replaces it or this object goes. The tray icon does not take ownership of the menu either.
    m_default = defaultAction;
    if (menu != nullptr && defaultAction != nullptr) {
        menu->setDefaultAction(defaultAction);
    }
    m_tray->setContextMenu(menu);
}

void CSystemTray::Refresh()
{
    if (QSystemTrayIcon::isSystemTrayAvailable() && !m_tray->isVisible()) {
        // The notification area may have come (or changed kind) since the icon was made.
        m_restoreOn = DetectRestoreOn();
        m_tray->show();
    }
    apply(currentIcon());
}

QIcon CSystemTray::currentIcon() const
{
    return m_icons.value(m_index);
}

void CSystemTray::OnAnimationTick()
{
    // A direct call can come while the look is still; it must not move the index.
    if (m_icons.size() < 2) {
        m_timer.stop();
        return;
    }
    // With three icons the index runs 0, 1, 2 and back to 0.
    m_index = (m_index + 1) % m_icons.size();
    apply(m_icons.at(m_index));
}

void CSystemTray::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer.timerId()) {
        OnAnimationTick();
    } else {
        QObject::timerEvent(event);
    }
}

void CSystemTray::apply(const QIcon& icon)
{
    // The QIcon takes ownership of the engine, so nothing here deletes it.
    m_tray->setIcon(QIcon(new SquareIconEngine(icon)));
}
