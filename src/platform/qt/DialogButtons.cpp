/*
 * Puts a confirm and a cancel button into one box and ties the box's signals to the dialog. The
 * box is the dialog's child, so Qt deletes it with the dialog; the returned pointers own nothing.
 */
#include "platform/qt/DialogButtons.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

t_okcancel MakeOkCancelButtons(QDialog* dialog, const QString& okText)
{
    auto* box = new QDialogButtonBox(dialog);
    // The role, not the text, makes a click emit accepted, so a custom okText leaves the wiring
    // below unchanged.
    QPushButton* ok =
        box->addButton(okText.isEmpty() ? QCoreApplication::translate("DialogButtons", "确定") : okText,
                       QDialogButtonBox::AcceptRole);
    QPushButton* cancel =
        box->addButton(QCoreApplication::translate("DialogButtons", "取消"), QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("ok"));
    cancel->setObjectName(QStringLiteral("cancel"));
    ok->setDefault(true);
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return {box, ok, cancel};
}
