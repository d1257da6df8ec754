/*
 * Shows the program's messages and questions as modal boxes, or takes prepared answers instead.
 * The message and yes/no functions fill in a Request and hand it to run, which asks the answerer
 * if one is set and otherwise builds a QMessageBox. AskSecret goes its own way, with an input
 * dialog and a queue of prepared secrets. The answerer and the queue are shared state and stay in
 * force between calls.
 */
#include "platform/qt/MessageBoxes.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <deque>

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
    // Reached just for a value outside the enum.
    return QMessageBox::NoIcon;
}

// Answers in the order they were added. A nullopt inside the queue is a cancelled dialog, which
// differs from an empty queue.
std::deque<std::optional<QString>>& nextSecrets()
{
    static std::deque<std::optional<QString>> value;
    return value;
}

// What true means depends on the request: Yes for a question, a ticked box with dontTellAgain, and
// nothing in particular for a plain message. yesNo is tested first, so a question with a check box
// would return the button, not the tick.
bool run(QWidget* parent, const Request& request)
{
    if (answerer()) {
        return answerer()(request);
    }
    QMessageBox box(toQt(request.icon), Caption(), request.text, QMessageBox::NoButton, parent);
    if (request.dontTellAgain) {
        auto* check =
            new QCheckBox(QCoreApplication::translate("MessageBoxes", "不再提示此服务器(&D)"), &box);
        check->setObjectName(QStringLiteral("dontTellAgain"));
        box.setCheckBox(check);
    }
    if (request.yesNo) {
        QPushButton* yes =
            box.addButton(QCoreApplication::translate("MessageBoxes", "是(&Y)"), QMessageBox::YesRole);
        QPushButton* no =
            box.addButton(QCoreApplication::translate("MessageBoxes", "否(&N)"), QMessageBox::NoRole);
        box.setDefaultButton(request.defaultNo ? no : yes);
        // Escape and the window's close button count as No, even where Yes is the default.
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == yes;
    }
    QPushButton* ok =
        box.addButton(QCoreApplication::translate("MessageBoxes", "确定"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
    // The tick counts however the box was closed, since OK is also the escape button.
    return request.dontTellAgain ? box.checkBox()->isChecked() : true;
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

bool InformWithDontTellAgain(QWidget* parent, const QString& text)
{
    return run(parent, Request{Icon::Information, text, false, true});
}

std::optional<QString> AskSecret(QWidget* parent, const QString& prompt)
{
    if (!nextSecrets().empty()) {
        // Copied out first, because pop_front destroys the element.
        std::optional<QString> answer = nextSecrets().front();
        nextSecrets().pop_front();
        return answer;
    }
    QInputDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("secretDialog"));
    dialog.setWindowTitle(Caption());
    dialog.setLabelText(prompt);
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setOkButtonText(QCoreApplication::translate("MessageBoxes", "确定"));
    dialog.setCancelButtonText(QCoreApplication::translate("MessageBoxes", "取消"));
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // Confirming an empty field gives an empty string, not nullopt.
    return dialog.textValue();
}

void SetNextSecret(std::optional<QString> secret)
{
    nextSecrets().push_back(std::move(secret));
}

bool AskYesNo(QWidget* parent, const QString& text)
{
    return run(parent, Request{Icon::Question, text, true});
}

bool AskYesNoDefaultNo(QWidget* parent, const QString& text)
{
    // The flags go by position: yesNo true, dontTellAgain false, defaultNo true. A new field in
    // the middle of Request would shift them.
    return run(parent, Request{Icon::Question, text, true, false, true});
}

void SetAnswerer(Answerer value)
{
    // nullptr becomes an empty function, which run tests as false and so shows real boxes.
    answerer() = std::move(value);
}

} // namespace messageboxes
