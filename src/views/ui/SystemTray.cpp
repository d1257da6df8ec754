#include "views/ui/SystemTray.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimerEvent>

CSystemTray::CSystemTray(const QIcon& icon, const QString& toolTip, QObject* parent)
    : QObject(parent), m_tray(new QSystemTrayIcon(this))
{
    m_icons = {icon};
    apply(icon);
    SetToolTip(toolTip);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick) {
            if (m_default != nullptr) {
                m_default->trigger();
            }
            emit DefaultActionTriggered();
        }
    });
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_tray->show();
    }
}

CSystemTray::~CSystemTray()
{
    m_tray->hide();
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
    if (icons.isEmpty()) {
        return;
    }
    m_icons = icons;
    m_index = 0;
    m_intervalMs = intervalMs;
    apply(m_icons.first());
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

void CSystemTray::SetMenu(QMenu* menu, QAction* defaultAction)
{
    m_default = defaultAction;
    if (menu != nullptr && defaultAction != nullptr) {
        menu->setDefaultAction(defaultAction);
    }
    m_tray->setContextMenu(menu);
}

void CSystemTray::Refresh()
{
    if (QSystemTrayIcon::isSystemTrayAvailable() && !m_tray->isVisible()) {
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
    if (m_icons.size() < 2) {
        m_timer.stop();
        return;
    }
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
    m_tray->setIcon(icon);
}
