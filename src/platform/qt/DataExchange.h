#pragma once
// Our stand-in for the dialog framework's data exchange: copies controls into a page's members
// (save) or members into controls (load), applying each field's length and range limits. On the
// first bad value of a save it focuses the control, shows the prompt (through messageboxes) and
// fails; every later call of the same exchange then does nothing.
//
// Loading never changes a value. A field's character limit stops typing only: a longer value is
// shown whole. The exchange keeps, with each control, the one record of the value it was loaded
// with and what it showed (pages keep no copy of their own); a save from a control the
// administrator did not change gives that value back byte for byte (also one the control cannot
// show exactly: a multi-line field's CR, CR LF and no-break spaces, a combo or radio index no
// entry has, a stored number a check box shows as one of its states), and a number outside its
// range still reaches the check.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

class CDataExchange
{
public:
    enum class Direction { Load, Save };

    // beforePrompt runs just before a failure's prompt is shown (a page dialog brings the page
    // to the front there).
    explicit CDataExchange(Direction direction, std::function<void()> beforePrompt = {})
        : m_direction(direction), m_beforePrompt(std::move(beforePrompt))
    {}

    bool saving() const { return m_direction == Direction::Save; }
    bool failed() const { return m_failed; }

    // A failure whose prompt waits: a dialog that reads several pages at once decides whose
    // failure is told first.
    struct Failure
    {
        QPointer<QWidget> control;
        QString prompt;
    };
    // Keeps the first failure (HeldFailure) instead of showing its prompt.
    void HoldFailure() { m_holdFailure = true; }
    const Failure& HeldFailure() const { return m_held; }
    // What a failure shows: beforePrompt, then the control focused (a line field's text
    // selected) and the prompt.
    static void ShowFailure(const Failure& failure, const std::function<void()>& beforePrompt);
    // The failed control focused, a line field's text selected (ShowFailure without the prompt).
    static void FocusFailure(const Failure& failure);

    // Text of a line or multi-line field. maxLength limits typing (0: the control's default for
    // a line field, none for a multi-line one); in a multi-line field each line break counts as
    // the two characters CR LF when the text breaks its lines so. Edited multi-line text keeps the
    // line breaks and characters of the parts left alone; new line breaks take the text's form
    // (CR LF unless it had only bare LF).
    void Text(QLineEdit* edit, std::string& value, int maxLength = 0);
    void Text(QPlainTextEdit* edit, std::string& value, int maxLength = 0);
    // Saving refuses a text whose UTF-8 form is longer than this many bytes (what the block the
    // page is sent in can carry), with TooLongPrompt on the field. Unlimited by default.
    void SetMaxTextBytes(std::size_t bytes) { m_maxTextBytes = bytes; }
    // A whole number typed into a line field; saving refuses anything else with a prompt.
    void Number(QLineEdit* edit, std::int64_t& value);
    // As Number, and saving also refuses values outside [min, max].
    void NumberInRange(QLineEdit* edit, std::int64_t& value, std::int64_t min, std::int64_t max);
    // A check box as 0/1, or 0/1/2 for a three-state box (2 = partially checked).
    void Check(QCheckBox* box, int& value);
    // A check box for a stored value with more meanings than the box has states: loading shows
    // shownState(value); saving gives back the stored value while the box is left in that state,
    // else storedState of the state as above (the state itself without one).
    void Check(QCheckBox* box, int& value, const std::function<int(int)>& shownState,
               const std::function<int(int)>& storedState = {});
    // The index of the checked button of a group, -1 for none. A value no button stands for
    // leaves every button clear and comes back as it was while no button is clicked.
    void Radio(std::initializer_list<QAbstractButton*> buttons, int& value);
    void Radio(std::initializer_list<QAbstractButton*> buttons, std::int64_t& value);
    // The current index of a combo box.
    void ComboIndex(QComboBox* combo, int& value);
    // The text of a combo box (editable or not).
    void ComboText(QComboBox* combo, std::string& value);

    // Fails the exchange on `control` with this prompt (for page-specific checks inside an
    // exchange).
    void Fail(QWidget* control, const QString& prompt);

    // The prompts our exchange shows.
    static QString NotANumberPrompt();
    static QString RangePrompt(std::int64_t min, std::int64_t max);
    static QString TooLongPrompt(std::size_t maxBytes);

private:
    template <class Value> void RadioValue(std::initializer_list<QAbstractButton*> buttons, Value& value);
    // Saving: stores `text` into `value` unless it is too long for the block (then fails on
    // `control`).
    void StoreText(QWidget* control, std::string& value, std::string text);

    Direction m_direction;
    std::size_t m_maxTextBytes = static_cast<std::size_t>(-1);
    std::function<void()> m_beforePrompt;
    bool m_failed = false;
    bool m_holdFailure = false;
    Failure m_held;
};
