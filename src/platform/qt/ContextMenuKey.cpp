#include "platform/qt/ContextMenuKey.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>

namespace {

// Where a keyboard-opened menu appears: at the current item of a list, else mid-widget.
QPoint menuPosition(QWidget* widget)
{
    if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
        const QRect item = view->visualRect(view->currentIndex());
        if (item.isValid()) {
            return view->viewport()->mapTo(widget, item.center());
        }
    }
    return widget->rect().center();
}

} // namespace

bool ContextMenuKey::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) {
        return QObject::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    QWidget* focus = QApplication::focusWidget();
    if (key->key() != Qt::Key_F10 || key->modifiers() != Qt::ShiftModifier || focus == nullptr ||
        watched != focus) {
        return QObject::eventFilter(watched, event);
    }
    const QPoint local = menuPosition(focus);
    // Item views take their menus on the viewport, as a mouse click there would.
    QWidget* target = focus;
    QPoint at = local;
    if (auto* view = qobject_cast<QAbstractScrollArea*>(focus)) {
        target = view->viewport();
        at = target->mapFrom(focus, local);
    }
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &menu);
    return true;
}
