/*
 * Shows modal message boxes and turns the clicked button into an answer, an index or nothing. Each
 * function builds its box, sets the default and escape buttons, hands the buttons to
 * AnswerFromScript and only then enters exec. With scripted answers a timer presses a button from
 * inside that event loop; without them the box waits for a person. The scripted words are one list
 * shared by all the boxes, so the order of the questions decides who gets which word.
 */
#include "crash/ui/CrashQuestion.h"

#include "crash/CrashTrigger.h"

#include <QCoreApplication>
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
    // Read once, at the first call. A variable that is set but empty still counts as scripted,
    // with no words to give; "yes,,no" gives two words, since empty parts are skipped.
    static ScriptedAnswers script = [] {
        const char* text = CrashTestSeamsEnabled() ? std::getenv("QUARROW_CRASH_TEST_ANSWERS") : nullptr;
        ScriptedAnswers made;
        made.scripted = text != nullptr;
        if (made.scripted) {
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

// Clicks the button the next scripted word names ("enter": the default one); once the words run
// out, or for a word no button has, the escape button.
void AnswerFromScript(QMessageBox& box, const std::vector<std::pair<QAbstractButton*, QString>>& buttons,
                      const QString& name)
{
    ScriptedAnswers& script = Script();
    if (!script.scripted) {
        return;
    }
    const QString word = script.answers.isEmpty() ? QString() : script.answers.takeFirst().trimmed();
    QAbstractButton* answer = word == QStringLiteral("enter") ? box.defaultButton() : box.escapeButton();
    for (const auto& [button, buttonWord] : buttons) {
        if (buttonWord == word) {
            answer = button;
        }
    }
    // The click is queued because exec has not started yet: it fires once the box's own loop runs,
    // late enough for the box to be drawn for the screenshot. With the box as context, the timer
    // dies with it.
    QTimer::singleShot(100, &box, [&box, answer, name] {
        SaveScreenshot(box, name);
        answer->click();
    });
}

} // namespace

CrashAnswer AskCrashQuestion(QMessageBox::Icon icon, const QString& text, const QString& details,
                             const QString& name)
{
    QMessageBox box(icon, kCaption, text);
    box.setInformativeText(details);
    QPushButton* yes =
        box.addButton(QCoreApplication::translate("CrashReporter", "是(&Y)"), QMessageBox::YesRole);
    QPushButton* no =
        box.addButton(QCoreApplication::translate("CrashReporter", "否(&N)"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    AnswerFromScript(box, {{yes, QStringLiteral("yes")}, {no, QStringLiteral("no")}}, name);
    box.exec();
    // Closing the box by Escape counts as No, since only the Yes button itself gives Yes.
    return box.clickedButton() == yes ? CrashAnswer::Yes : CrashAnswer::No;
}

// Needs at least one choice, and the declining one must come last.
std::size_t AskCrashChoice(const QString& text, const QString& details,
                           const std::vector<CrashChoice>& choices, const QString& name)
{
    QMessageBox box(QMessageBox::Question, kCaption, text);
    box.setInformativeText(details);
    std::vector<std::pair<QAbstractButton*, QString>> buttons;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const bool last = i + 1 == choices.size();
        QPushButton* button =
            box.addButton(choices[i].label, last ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
        buttons.emplace_back(button, choices[i].scriptWord);
        if (last) {
            box.setDefaultButton(button);
            box.setEscapeButton(button);
        }
    }
    AnswerFromScript(box, buttons, name);
    box.exec();
    // Compared by button, not by position on screen, because the box may arrange its buttons by
    // role.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (box.clickedButton() == buttons[i].first) {
            return i;
        }
    }
    return choices.size() - 1;
}

bool CrashAnswersScripted()
{
    return Script().scripted;
}

void ShowCrashMessage(const QString& text, const QString& details, const QString& name)
{
    QMessageBox box(QMessageBox::Warning, kCaption, text);
    box.setInformativeText(details);
    QPushButton* ok =
        box.addButton(QCoreApplication::translate("CrashReporter", "确定"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    AnswerFromScript(box, {{ok, QStringLiteral("ok")}}, name);
    box.exec();
}
