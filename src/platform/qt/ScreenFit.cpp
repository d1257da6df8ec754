/*
 * Sizes and moves windows so that they, frame included, lie in the available screen area.
 * CentreOnParent places a window and then leaves the final correction to FitToScreen. DialogPlacer
 * applies this to dialogs from an event filter when they are shown. If the parent is not yet
 * exposed, the dialog is also noted in m_waiting and centred again when the parent's Expose event
 * arrives.
 */
#include "platform/qt/ScreenFit.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

void FitToScreen(QWidget& window)
{
    QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    const QRect available = screen->availableGeometry();
    // Before the window manager has framed the window the frame is unknown; leave room for a
    // usual title bar and border then.
    QRect frame = window.frameGeometry();
    // What the frame adds: a frame of 808x632 around a client area of 800x600 gives 8x32.
    QSize extra = frame.size() - window.geometry().size();
    if (!window.isVisible() || extra.isEmpty()) {
        extra = extra.expandedTo(QSize(8, 32));
    }
    // The minimum size wins over the screen. With 1024x768 available and 8x32 extra the room is
    // 1016x736, but a minimum height of 800 keeps it at 800.
    const QSize room = (available.size() - extra).expandedTo(window.minimumSize());
    const QSize size = window.size().boundedTo(room);
    if (size != window.size()) {
        window.resize(size);
    }
    frame = QRect(window.pos(), size + extra);
    QPoint at = frame.topLeft();
    // right() is the last pixel inside, hence the + 1. On a screen from 0 to 1919 a frame 808 wide
    // may start at 1112 at most, so 1500 becomes 1112. For a frame wider than the screen qMax
    // keeps the upper bound from falling below the lower, and the left edge stays visible.
    at.setX(qBound(available.left(), at.x(), qMax(available.left(), available.right() + 1 - frame.width())));
    at.setY(qBound(available.top(), at.y(), qMax(available.top(), available.bottom() + 1 - frame.height())));
    if (at != window.pos()) {
        window.move(at);
    }
}

void CentreOnParent(QWidget& window, const QWidget& parent)
{
    const QRect around = parent.window()->geometry();
    QRect placed(QPoint(), window.size());
    placed.moveCenter(around.center());
    // The frame's offset: the window manager puts the frame where the window was asked to be.
    window.move(placed.topLeft() - (window.geometry().topLeft() - window.frameGeometry().topLeft()));
    FitToScreen(window);
}

bool DialogPlacer::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show: {
        auto* dialog = qobject_cast<QDialog*>(watched);
        // A dialog embedded in another widget is placed by its layout.
        if (dialog == nullptr || !dialog->isWindow()) {
            break;
        }
        QWidget* parent = dialog->parentWidget() != nullptr ? dialog->parentWidget()->window() : nullptr;
        if (parent == nullptr || !parent->isVisible()) {
            FitToScreen(*dialog);
            break;
        }
        CentreOnParent(*dialog, *parent);
        // The parent's position may still change, so this placement is provisional.
        if (parent->windowHandle() != nullptr && !parent->windowHandle()->isExposed()) {
            m_waiting.append({dialog, parent, parent->windowHandle()});
        }
        break;
    }
    case QEvent::Expose:
        if (!m_waiting.isEmpty()) {
            // Expose goes to the QWindow, not the widget, and is also sent when a window becomes
            // hidden; isExposed tells the two apart.
            if (auto* window = qobject_cast<QWindow*>(watched); window != nullptr && window->isExposed()) {
                followParent(window);
            }
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void DialogPlacer::followParent(const QWindow* parent)
{
    // Backwards, so that removeAt does not shift entries still to be visited.
    for (qsizetype i = m_waiting.size() - 1; i >= 0; --i) {
        const t_waiting& waiting = m_waiting.at(i);
        if (waiting.dialog.isNull() || waiting.parent.isNull() || !waiting.dialog->isVisible()) {
            m_waiting.removeAt(i);
            continue;
        }
        if (waiting.parentHandle.data() != parent) {
            continue;
        }
        // waiting refers into the list, so it must be used before removeAt.
        CentreOnParent(*waiting.dialog, *waiting.parent);
        m_waiting.removeAt(i);
    }
}
