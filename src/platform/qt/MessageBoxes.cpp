#include "platform/qt/MessageBoxes.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace messageboxes {
namespace {

Answerer& answerer()
{
    static Answerer value;
    return value;
}

QMessageBox::Icon toQt(Icon icon)
{
    switch (icon) {
    case Icon::None:
        return QMessageBox::NoIcon;
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Error:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

bool run(QWidget* parent, const Request& request)
{
    if (answerer()) {
        return answerer()(request);
    }
    QMessageBox box(toQt(request.icon), Caption(), request.text, QMessageBox::NoButton, parent);
    if (request.yesNo) {
        QPushButton* yes =
            box.addButton(QCoreApplication::translate("MessageBoxes", "是(&Y)"), QMessageBox::YesRole);
        QPushButton* no =
            box.addButton(QCoreApplication::translate("MessageBoxes", "否(&N)"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == yes;
    }
    QPushButton* ok =
        box.addButton(QCoreApplication::translate("MessageBoxes", "确定"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
    return true;
}

} // namespace

QString Caption()
{
    return QStringLiteral("Quarrow Server Interface");
}

void Show(QWidget* parent, Icon icon, const QString& text)
{
    run(parent, Request{icon, text, false});
}

void Warning(QWidget* parent, const QString& text)
{
    Show(parent, Icon::Warning, text);
}

void Plain(QWidget* parent, const QString& text)
{
    Show(parent, Icon::None, text);
}

bool AskYesNo(QWidget* parent, const QString& text)
{
    return run(parent, Request{Icon::Question, text, true});
}

void SetAnswerer(Answerer value)
{
    answerer() = std::move(value);
}

} // namespace messageboxes
