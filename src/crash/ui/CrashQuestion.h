#pragma once
// The reporter's questions: message boxes of their own with Yes as the default button (Return)
// and No on Escape. Test builds can answer them from QUARROW_CRASH_TEST_ANSWERS ("yes,no").

#include <QMessageBox>
#include <QString>

enum class CrashAnswer { Yes, No };

// `name` names the screenshot a test build takes before answering.
CrashAnswer AskCrashQuestion(QMessageBox::Icon icon, const QString& text, const QString& details,
                             const QString& name);

// True when a test build was given answers to the questions.
bool CrashAnswersScripted();

void ShowCrashMessage(const QString& text, const QString& details, const QString& name);
