/*
 * Shrinks and moves a window so that its frame lies within the screen's available area. The event
 * filter applies this to top-level dialogs on their show event and lets the event continue.
 */
#include "platform/qt/ScreenFit.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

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
    QSize extra = frame.size() - window.geometry().size();
    if (!window.isVisible() || extra.isEmpty()) {
        extra = extra.expandedTo(QSize(8, 32));
    }
    // The minimum size wins over the screen: 1080 available less 32 of frame gives 1048, but a
    // minimum height of 1100 keeps 1100.
    const QSize room = (available.size() - extra).expandedTo(window.minimumSize());
    const QSize size = window.size().boundedTo(room);
    if (size != window.size()) {
        window.resize(size);
    }
    frame = QRect(window.pos(), size + extra);
    QPoint at = frame.topLeft();
    // For a screen from 0 to 1919, an 800 wide frame at 1500 moves to 1120. If the frame is wider
    // than the screen, qMax pins it to the left edge.
    at.setX(qBound(available.left(), at.x(), qMax(available.left(), available.right() + 1 - frame.width())));
    at.setY(qBound(available.top(), at.y(), qMax(available.top(), available.bottom() + 1 - frame.height())));
    if (at != window.pos()) {
        window.move(at);
    }
}

bool DialogScreenFitter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog != nullptr && dialog->isWindow()) {
            FitToScreen(*dialog);
        }
    }
    return QObject::eventFilter(watched, event);
}
