/*
 * Shows the reporter's modal message boxes and turns the clicked button into an answer. Before a
 * box starts its own event loop, AnswerFromScript may queue a click for it, so scripted and human
 * answers take the same path through exec(). The script is read from the environment once, at
 * first use, and is then shared and used up by the boxes in the order they appear.
 */
#include "crash/ui/CrashQuestion.h"

#include "crash/CrashTrigger.h"

#include <QDir>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <cstdlib>

namespace {

const QString kCaption = QStringLiteral("Quarrow Server Interface");

// Answers a test build was given, taken one per question; once they run out, every further
// question is answered no, so that a test never waits for a person.
struct ScriptedAnswers
{
    bool scripted = false;
    QStringList answers;
};

ScriptedAnswers& Script()
{
    static ScriptedAnswers script = [] {
        const char* text = CrashTestSeamsEnabled() ? std::getenv("QUARROW_CRASH_TEST_ANSWERS") : nullptr;
        ScriptedAnswers made;
        made.scripted = text != nullptr;
        if (made.scripted) {
            // Empty parts are dropped, so "yes,,no" holds two answers. A variable that is set but
            // empty still counts as scripted, with no answers.
            made.answers = QString::fromUtf8(text).split(QLatin1Char(','), Qt::SkipEmptyParts);
        }
        return made;
    }();
    return script;
}

void SaveScreenshot(QWidget& window, const QString& name)
{
    const QString folder = qEnvironmentVariable("QUARROW_ARTIFACTS");
    if (!folder.isEmpty() && QDir().mkpath(folder)) {
        window.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
}

void AnswerFromScript(QMessageBox& box, QAbstractButton* yes, QAbstractButton* no, const QString& name)
{
    ScriptedAnswers& script = Script();
    if (!script.scripted) {
        return;
    }
    // Only "yes" counts as yes: with "yes,no" the first box gets yes, the second no and a third
    // no. A box with a single button uses up an entry too, though its button is clicked whatever
    // the entry says.
    const bool answerYes =
        !script.answers.isEmpty() && script.answers.takeFirst().trimmed() == QStringLiteral("yes");
    // The click has to come from a timer because exec() blocks the caller. With the box as context
    // object, the timer does nothing once the box is gone.
    QTimer::singleShot(100, &box, [&box, yes, no, answerYes, name] {
        SaveScreenshot(box, name);
        (answerYes || no == nullptr ? yes : no)->click();
    });
}

} // namespace

CrashAnswer AskCrashQuestion(QMessageBox::Icon icon, const QString& text, const QString& details,
                             const QString& name)
{
    QMessageBox box(icon, kCaption, text);
    box.setInformativeText(details);
    QPushButton* yes = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    AnswerFromScript(box, yes, no, name);
    box.exec();
    // Whatever closes the box other than the Yes button counts as No.
    return box.clickedButton() == yes ? CrashAnswer::Yes : CrashAnswer::No;
}

bool CrashAnswersScripted()
{
    return Script().scripted;
}

void ShowCrashMessage(const QString& text, const QString& details, const QString& name)
{
    QMessageBox box(QMessageBox::Warning, kCaption, text);
    box.setInformativeText(details);
    QPushButton* ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    AnswerFromScript(box, ok, nullptr, name);
    box.exec();
}
