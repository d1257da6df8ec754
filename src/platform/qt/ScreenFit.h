#pragma once
// Keeps top-level windows on the screen: a window larger than the available area is made to
// fit (as far as its minimum size allows) and moved inside it. Dialogs open centred on their
// parent's window.

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

// Fits the window, frame included, into the available area of the screen it is on.
void FitToScreen(QWidget& window);

// Centres the window on `parent`'s window (client areas centre on centre), then fits it.
void CentreOnParent(QWidget& window, const QWidget& parent);

// Places every dialog of the program as it is shown: centred on its parent's window and on the
// screen. A dialog that opens before the window manager has placed its parent (the connect
// dialog at start) follows the parent to where it lands. Install once on the application.
class DialogPlacer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct t_waiting
    {
        QPointer<QWidget> dialog;
        QPointer<QWidget> parent;       // the parent's window, not yet on the screen
        QPointer<QWindow> parentHandle; // its window in the window system
    };
    // Centres the dialogs waiting for `parent`, now on the screen, again.
    void followParent(const QWindow* parent);

    QList<t_waiting> m_waiting;
};
