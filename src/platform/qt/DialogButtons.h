#pragma once
// The OK and Cancel buttons at the foot of a dialog.

#include <QDialogButtonBox>
#include <QString>

class QDialog;
class QPushButton;

struct t_okcancel
{
    QDialogButtonBox* box;
    QPushButton* ok;
    QPushButton* cancel;
};

// OK (the default button, object name "ok") accepts `dialog`, Cancel ("cancel") rejects it; both
// through the dialog's own accept and reject. The box still goes into the dialog's layout. An
// empty okText is "确定".
t_okcancel MakeOkCancelButtons(QDialog* dialog, const QString& okText = QString());
