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
#include <optional>

namespace {

constexpr int kLineEditDefaultLimit = 32767;

// What the exchange remembers of a control's last load, the one place the loaded value is kept:
// a child of the control, so it lives as long as the control and a page keeps no copy of its own.
class LoadedRecord : public QObject
{
public:
    explicit LoadedRecord(QObject* control) : QObject(control) {}

    static LoadedRecord* Of(const QObject* control)
    {
        for (QObject* child : control->children()) {
            if (auto* record = dynamic_cast<LoadedRecord*>(child)) {
                return record;
            }
        }
        return nullptr;
    }
    static LoadedRecord& For(QObject* control)
    {
        LoadedRecord* record = Of(control);
        return record != nullptr ? *record : *new LoadedRecord(control);
    }

    // The value as loaded: bytes for a text, the number for a choice.
    std::string text;
    qint64 number = 0;
    // What the control showed right after the load.
    QString shownText;
    int shownState = 0;
    bool loaded = false;

    // Text fields: the characters typing may reach, whether the length limit is connected.
    int typingLimit = 0;
    bool limitInstalled = false;
    // Multi-line fields: the break edited text takes; the loaded text with each break one LF
    // (unset when the field could not show it as given); the load is running; the sent length
    // before the last change.
    QString newBreak = QStringLiteral("\r\n");
    std::optional<QString> bareBreaks;
    bool loading = false;
    qsizetype lengthBefore = 0;
};

QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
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

// The record of a control that still shows what its last load put there, else nullptr.
const LoadedRecord* untouchedText(const QObject* control, const QString& current)
{
    const LoadedRecord* record = LoadedRecord::Of(control);
    return record != nullptr && record->loaded && record->shownText == current ? record : nullptr;
}

const LoadedRecord* untouchedState(const QObject* control, int current)
{
    const LoadedRecord* record = LoadedRecord::Of(control);
    return record != nullptr && record->loaded && record->shownState == current ? record : nullptr;
}

void rememberText(QObject* control, const std::string& loaded, const QString& shown)
{
    LoadedRecord& record = LoadedRecord::For(control);
    record.text = loaded;
    record.shownText = shown;
    record.loaded = true;
}

void rememberState(QObject* control, qint64 loaded, int shown)
{
    LoadedRecord& record = LoadedRecord::For(control);
    record.number = loaded;
    record.shownState = shown;
    record.loaded = true;
}

// ---- line fields

// Typing stops at the limit; a longer text (loaded, or set by the page) is kept whole and may
// only shrink until it is back under the limit.
void installLineLimit(QLineEdit* edit, LoadedRecord& record)
{
    if (record.limitInstalled) {
        return;
    }
    record.limitInstalled = true;
    QObject::connect(edit, &QLineEdit::textChanged, &record, [edit, &record] {
        edit->setMaxLength(std::max(record.typingLimit, static_cast<int>(edit->text().size())));
    });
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
void installPlainLimit(QPlainTextEdit* edit, LoadedRecord& record)
{
    if (record.limitInstalled) {
        return;
    }
    record.limitInstalled = true;
    auto inserted = std::make_shared<std::pair<int, int>>(0, 0); // position, characters added
    QTextDocument* document = edit->document();
    QObject::connect(document, &QTextDocument::contentsChange, &record,
                     [inserted](int position, int, int added) {
                         *inserted = {position, added};
                     });
    QObject::connect(document, &QTextDocument::contentsChanged, &record, [edit, &record, inserted] {
        const bool crlf = record.newBreak == QStringLiteral("\r\n");
        const QString text = plainText(edit);
        const qsizetype limit = record.typingLimit;
        qsizetype excess = sentLength(text, crlf) - std::max(limit, record.lengthBefore);
        const auto [position, added] = *inserted;
        *inserted = {0, 0};
        if (limit > 0 && excess > 0 && added > 0 && !record.loading) {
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
        record.lengthBefore = sentLength(text, crlf);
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
    FocusFailure(failure);
    QWidget* control = failure.control;
    messageboxes::Warning(control != nullptr ? control->window() : nullptr, failure.prompt);
}

void CDataExchange::FocusFailure(const Failure& failure)
{
    QWidget* control = failure.control;
    if (control != nullptr) {
        control->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            edit->selectAll();
        }
    }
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
        LoadedRecord& record = LoadedRecord::For(edit);
        record.typingLimit = maxLength > 0 ? maxLength : kLineEditDefaultLimit;
        installLineLimit(edit, record);
        edit->setMaxLength(std::max(record.typingLimit, static_cast<int>(text.size())));
        edit->setText(text);
        rememberText(edit, value, edit->text());
        return;
    }
    const QString text = edit->text();
    const LoadedRecord* loaded = untouchedText(edit, text);
    StoreText(edit, value, loaded != nullptr ? loaded->text : text.toStdString());
}

void CDataExchange::Text(QPlainTextEdit* edit, std::string& value, int maxLength)
{
    if (m_failed) {
        return;
    }
    if (!saving()) {
        const QString original = fromUtf8(value);
        const QString bare = withBareBreaks(original);
        LoadedRecord& record = LoadedRecord::For(edit);
        // New breaks go as the server's CR LF, unless the text breaks its lines with bare LF only.
        const bool bareLf =
            original.contains(QLatin1Char('\n')) && !original.contains(QStringLiteral("\r\n"));
        record.newBreak = bareLf ? QStringLiteral("\n") : QStringLiteral("\r\n");
        record.typingLimit = maxLength;
        installPlainLimit(edit, record);
        record.loading = true;
        edit->setPlainText(bare);
        record.loading = false;
        const QString shown = plainText(edit);
        record.lengthBefore = sentLength(shown, !bareLf);
        // Only a field that shows the text as given can map an edit back onto it.
        record.bareBreaks = shown == bare ? std::optional<QString>(bare) : std::nullopt;
        rememberText(edit, value, shown);
        return;
    }
    const QString current = plainText(edit);
    const LoadedRecord* record = LoadedRecord::Of(edit);
    if (untouchedText(edit, current) != nullptr) {
        StoreText(edit, value, record->text);
        return;
    }
    const QString newBreak = record != nullptr ? record->newBreak : QStringLiteral("\r\n");
    QString text;
    if (record != nullptr && record->bareBreaks) {
        text = applyEdit(fromUtf8(record->text), *record->bareBreaks, current, newBreak);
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
    Check(box, value, [](int stored) { return stored; });
}

void CDataExchange::Check(QCheckBox* box, int& value, const std::function<int(int)>& shownState,
                          const std::function<int(int)>& storedState)
{
    if (m_failed) {
        return;
    }
    if (!saving()) {
        const int shown = shownState(value);
        if (shown == 2 && box->isTristate()) {
            box->setCheckState(Qt::PartiallyChecked);
        } else {
            box->setCheckState(shown != 0 ? Qt::Checked : Qt::Unchecked);
        }
        rememberState(box, value, static_cast<int>(box->checkState()));
        return;
    }
    if (const LoadedRecord* loaded = untouchedState(box, static_cast<int>(box->checkState()))) {
        value = static_cast<int>(loaded->number);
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
    if (storedState) {
        value = storedState(value);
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
        rememberState(first, static_cast<qint64>(value), checkedIndex());
        return;
    }
    const int index = checkedIndex();
    const LoadedRecord* loaded = untouchedState(first, index);
    value = loaded != nullptr ? static_cast<Value>(loaded->number) : index;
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
        rememberState(combo, value, combo->currentIndex());
        return;
    }
    const LoadedRecord* loaded = untouchedState(combo, combo->currentIndex());
    value = loaded != nullptr ? static_cast<int>(loaded->number) : combo->currentIndex();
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
        rememberText(combo, value, combo->currentText());
        return;
    }
    const QString text = combo->currentText();
    const LoadedRecord* loaded = untouchedText(combo, text);
    StoreText(combo, value, loaded != nullptr ? loaded->text : text.toStdString());
}
