#pragma once
// Keeps top-level windows on the screen: a window larger than the available area is made to
// fit (as far as its minimum size allows) and moved inside it.

#include <QObject>

class QWidget;

// Fits the window, frame included, into the available area of the screen it is on.
void FitToScreen(QWidget& window);

// Fits every dialog of the program as it is shown; install once on the application.
class DialogScreenFitter : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
