#include "platform/qt/DataExchange.h"

#include "platform/qt/MessageBoxes.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <limits>
#include <memory>

namespace {

// What a control remembers of its last load (dynamic properties, so any control can carry them
// and a page needs nothing of its own).
constexpr char kLoadedValue[] = "quarrowLoadedValue"; // the value as loaded (bytes or number)
constexpr char kShownValue[] = "quarrowShownValue";   // what the control showed right after
constexpr char kTypingLimit[] = "quarrowTypingLimit"; // characters typing may reach
constexpr char kNewBreak[] = "quarrowNewBreak";       // line break for edited multi-line text
constexpr char kBareBreaks[] = "quarrowBareBreaks";   // the loaded text, each line break one LF
constexpr char kLoading[] = "quarrowLoading";
constexpr char kLengthBefore[] = "quarrowLengthBefore";
constexpr char kLimitInstalled[] = "quarrowLimitInstalled";

constexpr int kLineEditDefaultLimit = 32767;

QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QByteArray bytesOf(const std::string& text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

std::string stringOf(const QByteArray& bytes)
{
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// A whole number with optional sign and surrounding blanks; false for anything else.
bool parseWholeNumber(const QString& text, std::int64_t& value)
{
    bool ok = false;
    const qlonglong parsed = text.trimmed().toLongLong(&ok);
    if (ok) {
        value = parsed;
    }
    return ok;
}

// True when `control` still shows what its last load put there.
bool untouched(const QObject* control, const QVariant& current)
{
    const QVariant shown = control->property(kShownValue);
    return shown.isValid() && shown == current;
}

void remember(QObject* control, const QVariant& loaded, const QVariant& shown)
{
    control->setProperty(kLoadedValue, loaded);
    control->setProperty(kShownValue, shown);
}

// ---- line fields

// Typing stops at the limit; a longer text (loaded, or set by the page) is kept whole and may
// only shrink until it is back under the limit.
void keepTypingLimit(QLineEdit* edit)
{
    const int limit = edit->property(kTypingLimit).toInt();
    edit->setMaxLength(std::max(limit, static_cast<int>(edit->text().size())));
}

void installLineLimit(QLineEdit* edit)
{
    if (edit->property(kLimitInstalled).toBool()) {
        return;
    }
    edit->setProperty(kLimitInstalled, true);
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] { keepTypingLimit(edit); });
}

// ---- multi-line fields

// The field's text with each paragraph break as LF and every other character as it is (the
// plain-text read would turn no-break spaces into spaces).
QString plainText(const QPlainTextEdit* edit)
{
    QString text = edit->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

bool isCrLfAt(const QString& text, qsizetype i)
{
    return text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n');
}

// `text` with each line break (CR LF, lone CR, lone LF) as one LF.
QString withBareBreaks(const QString& text)
{
    QString bare;
    bare.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isCrLfAt(text, i)) {
            ++i;
        }
        bare += text[i] == QLatin1Char('\r') ? QChar(QLatin1Char('\n')) : text[i];
    }
    return bare;
}

// Where, in `original`, the character at `bareIndex` of withBareBreaks(original) begins.
qsizetype originalIndex(const QString& original, qsizetype bareIndex)
{
    qsizetype i = 0;
    for (qsizetype j = 0; j < bareIndex; ++j) {
        i += isCrLfAt(original, i) ? 2 : 1;
    }
    return i;
}

// The loaded text with the administrator's edit applied: the parts at the start and at the end
// that `current` shares with `bare` keep their original characters and line breaks; the edited
// part between takes `newBreak` for its line breaks.
QString applyEdit(const QString& original, const QString& bare, const QString& current,
                  const QString& newBreak)
{
    const qsizetype common = std::min(bare.size(), current.size());
    qsizetype prefix = 0;
    while (prefix < common && bare[prefix] == current[prefix]) {
        ++prefix;
    }
    qsizetype suffix = 0;
    while (suffix < common - prefix &&
           bare[bare.size() - 1 - suffix] == current[current.size() - 1 - suffix]) {
        ++suffix;
    }
    QString middle = current.mid(prefix, current.size() - prefix - suffix);
    middle.replace(QLatin1Char('\n'), newBreak);
    const qsizetype from = originalIndex(original, prefix);
    const qsizetype to = originalIndex(original, bare.size() - suffix);
    return original.left(from) + middle + original.mid(to);
}

// Length of the text as the server gets it: a line break is two characters when it goes as
// CR LF.
qsizetype sentLength(const QString& text, bool crlf)
{
    return text.size() + (crlf ? text.count(QLatin1Char('\n')) : 0);
}

// After a change that made the text longer than both the limit and the text before it, drops
// the end of what was just inserted until it fits again.
void installPlainLimit(QPlainTextEdit* edit)
{
    if (edit->property(kLimitInstalled).toBool()) {
        return;
    }
    edit->setProperty(kLimitInstalled, true);
    auto inserted = std::make_shared<std::pair<int, int>>(0, 0); // position, characters added
    QTextDocument* document = edit->document();
    QObject::connect(document, &QTextDocument::contentsChange, edit,
                     [inserted](int position, int, int added) {
                         *inserted = {position, added};
                     });
    QObject::connect(document, &QTextDocument::contentsChanged, edit, [edit, inserted] {
        const bool crlf = edit->property(kNewBreak).toString() == QStringLiteral("\r\n");
        const QString text = plainText(edit);
        const qsizetype limit = edit->property(kTypingLimit).toInt();
        const qsizetype before = edit->property(kLengthBefore).toLongLong();
        qsizetype excess = sentLength(text, crlf) - std::max(limit, before);
        const auto [position, added] = *inserted;
        *inserted = {0, 0};
        if (limit > 0 && excess > 0 && added > 0 && !edit->property(kLoading).toBool()) {
            const qsizetype end = std::min<qsizetype>(position + added, text.size());
            qsizetype start = end;
            while (excess > 0 && start > position) {
                excess -= text[start - 1] == QLatin1Char('\n') && crlf ? 2 : 1;
                --start;
            }
            QTextCursor cursor(edit->document());
            cursor.setPosition(static_cast<int>(start));
            cursor.setPosition(static_cast<int>(end), QTextCursor::KeepAnchor);
            cursor.removeSelectedText(); // comes back here with nothing added
            edit->setTextCursor(cursor);
            return;
        }
        edit->setProperty(kLengthBefore, static_cast<qlonglong>(sentLength(text, crlf)));
    });
}

} // namespace

QString CDataExchange::NotANumberPrompt()
{
    return QCoreApplication::translate("DataExchange", "请输入一个整数。");
}

QString CDataExchange::RangePrompt(std::int64_t min, std::int64_t max)
{
    return QCoreApplication::translate("DataExchange", "请输入一个介于 %1 和 %2 之间的整数。")
        .arg(min)
        .arg(max);
}

QString CDataExchange::TooLongPrompt(std::size_t maxBytes)
{
    return QCoreApplication::translate("DataExchange", "该文本过长，无法发送到服务器 (最多 %1 字节)。")
        .arg(maxBytes);
}

void CDataExchange::Fail(QWidget* control, const QString& prompt)
{
    if (m_failed) {
        return;
    }
    m_failed = true;
    if (m_holdFailure) {
        m_held = {control, prompt};
        return;
    }
    ShowFailure({control, prompt}, m_beforePrompt);
}

void CDataExchange::ShowFailure(const Failure& failure, const std::function<void()>& beforePrompt)
{
    if (beforePrompt) {
        beforePrompt();
    }
    QWidget* control = failure.control;
    if (control != nullptr) {
        control->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            edit->selectAll();
        }
    }
    messageboxes::Warning(control != nullptr ? control->window() : nullptr, failure.prompt);
}

void CDataExchange::StoreText(QWidget* control, std::string& value, std::string text)
{
    if (text.size() > m_maxTextBytes) {
        Fail(control, TooLongPrompt(m_maxTextBytes));
        return;
    }
    value = std::move(text);
}

void CDataExchange::Text(QLineEdit* edit, std::string& value, int maxLength)
{
    if (m_failed) {
        return;
    }
    if (!saving()) {
        const QString text = fromUtf8(value);
        edit->setProperty(kTypingLimit, maxLength > 0 ? maxLength : kLineEditDefaultLimit);
        installLineLimit(edit);
        edit->setMaxLength(std::max(edit->property(kTypingLimit).toInt(), static_cast<int>(text.size())));
        edit->setText(text);
        remember(edit, bytesOf(value), edit->text());
        return;
    }
    const QString text = edit->text();
    StoreText(edit, value,
              untouched(edit, text) ? stringOf(edit->property(kLoadedValue).toByteArray())
                                    : text.toStdString());
}

void CDataExchange::Text(QPlainTextEdit* edit, std::string& value, int maxLength)
{
    if (m_failed) {
        return;
    }
    if (!saving()) {
        const QString original = fromUtf8(value);
        const QString bare = withBareBreaks(original);
        // New breaks go as the server's CR LF, unless the text breaks its lines with bare LF only.
        const bool bareLf =
            original.contains(QLatin1Char('\n')) && !original.contains(QStringLiteral("\r\n"));
        edit->setProperty(kNewBreak, bareLf ? QStringLiteral("\n") : QStringLiteral("\r\n"));
        edit->setProperty(kTypingLimit, maxLength);
        installPlainLimit(edit);
        edit->setProperty(kLoading, true);
        edit->setPlainText(bare);
        edit->setProperty(kLoading, false);
        const QString shown = plainText(edit);
        edit->setProperty(kLengthBefore, static_cast<qlonglong>(sentLength(shown, !bareLf)));
        // Only a field that shows the text as given can map an edit back onto it.
        edit->setProperty(kBareBreaks, shown == bare ? QVariant(bare) : QVariant());
        remember(edit, bytesOf(value), shown);
        return;
    }
    const QString current = plainText(edit);
    if (untouched(edit, current)) {
        StoreText(edit, value, stringOf(edit->property(kLoadedValue).toByteArray()));
        return;
    }
    const QString newBreak =
        edit->property(kNewBreak).isValid() ? edit->property(kNewBreak).toString() : QStringLiteral("\r\n");
    const QVariant bare = edit->property(kBareBreaks);
    QString text;
    if (bare.isValid()) {
        text = applyEdit(fromUtf8(stringOf(edit->property(kLoadedValue).toByteArray())), bare.toString(),
                         current, newBreak);
    } else {
        text = QString(current).replace(QLatin1Char('\n'), newBreak);
    }
    StoreText(edit, value, text.toStdString());
}

void CDataExchange::Number(QLineEdit* edit, std::int64_t& value)
{
    if (m_failed) {
        return;
    }
    if (!saving()) {
        edit->setText(QString::number(value));
        return;
    }
    if (!parseWholeNumber(edit->text(), value)) {
        Fail(edit, NotANumberPrompt());
    }
}

void CDataExchange::NumberInRange(QLineEdit* edit, std::int64_t& value, std::int64_t min, std::int64_t max)
{
    if (m_failed) {
        return;
    }
    if (!saving()) {
        edit->setText(QString::number(value));
        return;
    }
    std::int64_t parsed = 0;
    if (!parseWholeNumber(edit->text(), parsed) || parsed < min || parsed > max) {
        Fail(edit, RangePrompt(min, max));
        return;
    }
    value = parsed;
}

void CDataExchange::Check(QCheckBox* box, int& value)
{
    if (m_failed) {
        return;
    }
    if (!saving()) {
        if (value == 2 && box->isTristate()) {
            box->setCheckState(Qt::PartiallyChecked);
        } else {
            box->setCheckState(value != 0 ? Qt::Checked : Qt::Unchecked);
        }
        remember(box, value, static_cast<int>(box->checkState()));
        return;
    }
    if (untouched(box, static_cast<int>(box->checkState()))) {
        value = box->property(kLoadedValue).toInt();
        return;
    }
    switch (box->checkState()) {
    case Qt::Unchecked:
        value = 0;
        break;
    case Qt::PartiallyChecked:
        value = 2;
        break;
    case Qt::Checked:
        value = 1;
        break;
    }
}

template <class Value>
void CDataExchange::RadioValue(std::initializer_list<QAbstractButton*> buttons, Value& value)
{
    if (m_failed || buttons.size() == 0) {
        return;
    }
    auto checkedIndex = [&buttons] {
        int index = 0;
        for (QAbstractButton* button : buttons) {
            if (button->isChecked()) {
                return index;
            }
            ++index;
        }
        return -1;
    };
    QAbstractButton* first = *buttons.begin();
    if (!saving()) {
        Value index = 0;
        for (QAbstractButton* button : buttons) {
            const bool exclusive = button->autoExclusive();
            button->setAutoExclusive(false); // lets a value without a button clear every button
            button->setChecked(index == value);
            button->setAutoExclusive(exclusive);
            ++index;
        }
        remember(first, static_cast<qlonglong>(value), checkedIndex());
        return;
    }
    const int index = checkedIndex();
    value = untouched(first, index) ? static_cast<Value>(first->property(kLoadedValue).toLongLong()) : index;
}

void CDataExchange::Radio(std::initializer_list<QAbstractButton*> buttons, int& value)
{
    RadioValue(buttons, value);
}

void CDataExchange::Radio(std::initializer_list<QAbstractButton*> buttons, std::int64_t& value)
{
    RadioValue(buttons, value);
}

void CDataExchange::ComboIndex(QComboBox* combo, int& value)
{
    if (m_failed) {
        return;
    }
    if (!saving()) {
        combo->setCurrentIndex(value);
        remember(combo, value, combo->currentIndex());
        return;
    }
    value = untouched(combo, combo->currentIndex()) ? combo->property(kLoadedValue).toInt()
                                                    : combo->currentIndex();
}

void CDataExchange::ComboText(QComboBox* combo, std::string& value)
{
    if (m_failed) {
        return;
    }
    if (!saving()) {
        const int index = combo->findText(fromUtf8(value));
        if (index >= 0) {
            combo->setCurrentIndex(index);
        } else if (combo->isEditable()) {
            const QString text = fromUtf8(value);
            combo->lineEdit()->setMaxLength(std::max(kLineEditDefaultLimit, static_cast<int>(text.size())));
            combo->setEditText(text);
        }
        remember(combo, bytesOf(value), combo->currentText());
        return;
    }
    const QString text = combo->currentText();
    StoreText(combo, value,
              untouched(combo, text) ? stringOf(combo->property(kLoadedValue).toByteArray())
                                     : text.toStdString());
}
