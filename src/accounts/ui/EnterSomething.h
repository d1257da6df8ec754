#pragma once
// A small dialog that asks for one line of text under a prompt: the name of a new, copied or
// renamed account, or a folder's aliases. Its caption and prompt come from a numbered text of
// the form "caption|prompt".

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class CEnterSomething : public QDialog
{
    Q_OBJECT
public:
    // Layouts: a one-line prompt, or a taller one (the alias help runs over three lines).
    enum Resource { kOneLinePrompt = 103, kTallPrompt = 131 };
    // The texts in use.
    enum TextId {
        kAddGroup = 137,
        kCopyGroup = 141,
        kCopyUser = 142,
        kRenameAccount = 146,
        kEditAliases = 1000,
    };

    CEnterSomething(int textId, int resourceId, QWidget* parent = nullptr);

    // "caption|prompt" for a text number; empty for an unknown number.
    static QString TextFor(int textId);
    // Shown when OK is pressed with nothing entered.
    static QString EmptyTextMessage();

    void SetText(const QString& text);
    QString Text() const;
    void SetAllowEmpty(bool allowEmpty);
    bool AllowEmpty() const { return m_allowEmpty; }

    void accept() override;

private:
    void onTextChanged(const QString& text);

    bool m_allowEmpty = false;
    QLabel* m_prompt;
    QLineEdit* m_edit;
    QPushButton* m_ok;
};
