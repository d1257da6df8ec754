#pragma once
// The reporter's questions: message boxes of their own. The write question has Yes as its
// default button (Return) and No on Escape; the mail question offers the text report alone or
// with the dump, and sends nothing by default. Test builds can answer them from
// QUARROW_CRASH_TEST_ANSWERS ("yes,no"; "enter" presses the default button).

#include <QMessageBox>
#include <QString>
#include <vector>

enum class CrashAnswer { Yes, No };

// `name` names the screenshot a test build takes before answering.
CrashAnswer AskCrashQuestion(QMessageBox::Icon icon, const QString& text, const QString& details,
                             const QString& name);

struct CrashChoice
{
    QString label;
    QString scriptWord; // what a test build's answer says to take it
};

// Offers the choices; the last one is the default (Return) and Escape's. Returns the index.
std::size_t AskCrashChoice(const QString& text, const QString& details,
                           const std::vector<CrashChoice>& choices, const QString& name);

// True when a test build was given answers to the questions.
bool CrashAnswersScripted();

void ShowCrashMessage(const QString& text, const QString& details, const QString& name);
