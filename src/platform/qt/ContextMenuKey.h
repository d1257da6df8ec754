#pragma once
// Shift+F10 opens the context menu of the focused widget, as the Menu key does; install once
// on the application.

#include <QObject>

class ContextMenuKey : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
