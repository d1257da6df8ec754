#pragma once
// Controls and layouts the settings pages build alike, so that the pages look alike.

class QLabel;
class QLineEdit;
class QString;
class QVBoxLayout;
class QWidget;

namespace pagelayout {

// A label whose text wraps at the width the page gives it.
QLabel* Note(const QString& text, QWidget* parent = nullptr);

// An edit that takes up to `maxLength` digits, a little wider than they need.
QLineEdit* DigitsEdit(QWidget* parent, const char* name, int maxLength);

// An edit as wide as `digits` digits; what it takes is left to the page's check.
QLineEdit* NarrowEdit(QWidget* parent, const char* name, int digits);

// Moves a layout's contents in under the control above them (a check box or radio button that
// they belong to); answers the layout.
template <class Layout> Layout* Indent(Layout* layout)
{
    layout->setContentsMargins(20, 0, 0, 0);
    return layout;
}

// `widget` alone, indented so.
QVBoxLayout* Indented(QWidget* widget);

} // namespace pagelayout
