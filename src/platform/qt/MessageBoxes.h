#pragma once
// Every message box and question of the program goes through here, so tests can answer them in
// advance instead of a person.

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace messageboxes {

enum class Icon { None, Information, Warning, Question, Error };

struct Request
{
    Icon icon;
    QString text;
    bool yesNo; // a question with Yes and No; otherwise a message with OK
    // A message with a "do not tell again" check box; the answer is whether it was checked.
    bool dontTellAgain = false;
    // A question whose default (Enter) is No: trusting something that cannot be checked here.
    bool defaultNo = false;
};

// Shows a warning (or information) box with the program's own OK button.
void Show(QWidget* parent, Icon icon, const QString& text);
void Warning(QWidget* parent, const QString& text);
// A plain message with OK and no icon.
void Plain(QWidget* parent, const QString& text);
// A question with "是(&Y)" and "否(&N)"; true for Yes.
bool AskYesNo(QWidget* parent, const QString& text);
// The same with No as the default button.
bool AskYesNoDefaultNo(QWidget* parent, const QString& text);

// A message with OK and a check box "不再提示"; true when it was checked.
bool InformWithDontTellAgain(QWidget* parent, const QString& text);
// A secret typed into a hidden field under the prompt; nullopt when cancelled.
std::optional<QString> AskSecret(QWidget* parent, const QString& prompt);

// Test seam: the next secrets asked for, each used once (nullopt = cancelled); none: shown.
void SetNextSecret(std::optional<QString> secret);

// Test seam: while set, boxes are not shown; the answerer gets each request and returns the
// answer (true = Yes/OK). Pass nullptr to show real boxes again.
using Answerer = std::function<bool(const Request&)>;
void SetAnswerer(Answerer answerer);

// The caption every box carries.
QString Caption();

} // namespace messageboxes
