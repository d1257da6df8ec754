#include "platform/qt/DataExchange.h"

#include "platform/qt/MessageBoxes.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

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

} // namespace

QString CDataExchange::NotANumberPrompt()
{
    return QStringLiteral("请输入一个整数。");
}

QString CDataExchange::RangePrompt(std::int64_t min, std::int64_t max)
{
    return QStringLiteral("请输入一个介于 %1 和 %2 之间的整数。").arg(min).arg(max);
}

void CDataExchange::Fail(QWidget* control, const QString& prompt)
{
    if (m_failed) {
        return;
    }
    m_failed = true;
    if (m_beforePrompt) {
        m_beforePrompt();
    }
    if (control != nullptr) {
        control->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            edit->selectAll();
        }
    }
    messageboxes::Warning(control != nullptr ? control->window() : nullptr, prompt);
}

void CDataExchange::Text(QLineEdit* edit, std::string& value, int maxLength)
{
    if (m_failed) {
        return;
    }
    if (!saving()) {
        if (maxLength > 0) {
            edit->setMaxLength(maxLength);
        }
        edit->setText(fromUtf8(value));
        return;
    }
    QString text = edit->text();
    if (maxLength > 0 && text.size() > maxLength) {
        text.truncate(maxLength);
    }
    value = text.toStdString();
}

void CDataExchange::Text(QPlainTextEdit* edit, std::string& value, int maxLength)
{
    if (m_failed) {
        return;
    }
    // The server's multi-line texts break lines with CR LF, as a Windows edit field reports them,
    // while the field here shows bare line feeds: a text goes back with the breaks it came with
    // (CR LF for one that had none yet).
    if (!saving()) {
        const QString text = fromUtf8(value);
        const bool crlf = text.contains(QStringLiteral("\r\n")) || !text.contains(QLatin1Char('\n'));
        edit->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        edit->setProperty("maxLength", maxLength);
        edit->setProperty("crlfLineBreaks", crlf);
        return;
    }
    QString text = edit->toPlainText();
    if (edit->property("crlfLineBreaks").toBool()) {
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    }
    if (maxLength > 0 && text.size() > maxLength) {
        text.truncate(maxLength);
    }
    value = text.toStdString();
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

void CDataExchange::Radio(std::initializer_list<QAbstractButton*> buttons, int& value)
{
    if (m_failed) {
        return;
    }
    int index = 0;
    if (!saving()) {
        for (QAbstractButton* button : buttons) {
            const bool exclusive = button->autoExclusive();
            button->setAutoExclusive(false); // lets -1 clear every button
            button->setChecked(index == value);
            button->setAutoExclusive(exclusive);
            ++index;
        }
        return;
    }
    value = -1;
    for (QAbstractButton* button : buttons) {
        if (button->isChecked()) {
            value = index;
            break;
        }
        ++index;
    }
}

void CDataExchange::ComboIndex(QComboBox* combo, int& value)
{
    if (m_failed) {
        return;
    }
    if (!saving()) {
        combo->setCurrentIndex(value);
    } else {
        value = combo->currentIndex();
    }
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
            combo->setEditText(fromUtf8(value));
        }
    } else {
        value = combo->currentText().toStdString();
    }
}
