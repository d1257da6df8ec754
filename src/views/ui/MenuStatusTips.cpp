/*
 * Menu signals become status tip events sent straight to the target's window; the empty tip sent
 * on closing ends the prompt.
 */
#include "views/ui/MenuStatusTips.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QStatusTipEvent>
#include <QWidget>

void ShowStatusTipsIn(QMenu& menu, QWidget& shownIn)
{
    // Guarded, because the widget may be destroyed before the menu is.
    const QPointer<QWidget> target(&shownIn);
    const auto show = [target](const QString& tip) {
        if (target) {
            QStatusTipEvent event(tip);
            QCoreApplication::sendEvent(target->window(), &event);
        }
    };
    QObject::connect(&menu, &QMenu::hovered, &menu, [show](QAction* action) { show(action->statusTip()); });
    QObject::connect(&menu, &QMenu::aboutToHide, &menu, [show] { show(QString()); });
}
