/*
 * Builds labels, edits and indented layouts with common sizes for the settings pages.
 */
#include "settings/ui/PageLayout.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace pagelayout {

QLabel* Note(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

QLineEdit* DigitsEdit(QWidget* parent, const char* name, int maxLength)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    // The pattern also accepts an empty edit, so callers must handle missing digits. The edit owns
    // the validator.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    edit->setMaxLength(maxLength);
    // For a maxLength of 5 this is eight digit widths plus 12 pixels.
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0")) * (maxLength + 3) + 12);
    return edit;
}

QLineEdit* NarrowEdit(QWidget* parent, const char* name, int digits)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QString(digits, QLatin1Char('0'))) + 16);
    return edit;
}

// The layout has no parent yet; adding it to another layout gives it an owner and moves the widget
// to that layout's parent widget.
QVBoxLayout* Indented(QWidget* widget)
{
    auto* layout = Indent(new QVBoxLayout);
    layout->addWidget(widget);
    return layout;
}

} // namespace pagelayout
