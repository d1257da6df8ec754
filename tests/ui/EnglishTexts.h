/*
 * Walks a widget tree and notes each text that contains a Han character, so a test can expect the
 * list of findings to be empty. CheckWidget starts the walk. It passes actions to CheckAction and
 * the models of item views to CheckModel, and CheckAction returns to CheckWidget for submenus. The
 * findings go through Check into one list, read with Found. Visited widgets and actions are
 * remembered as long as the object lives, so a second walk skips them even when their texts have
 * changed; use a new object to look again.
 */
#pragma once
// Finds Chinese left in what a window shows in English: texts, titles, tooltips, status tips,
// accessible names, placeholders, menus and actions, tab and header texts, and the items of every
// list, table and combo box.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QTextEdit>
#include <QWidget>
#include <set>

inline bool HasHan(const QString& text)
{
    // Compiled once and reused. One Han character anywhere is enough: "Port 端口" matches, "Port 21"
    // does not.
    static const QRegularExpression pattern(QStringLiteral("\\p{Han}"));
    return pattern.match(text).hasMatch();
}

class EnglishTexts
{
public:
    // Objects that name a language in that language, on purpose.
    static bool IsLanguageName(const QObject* object)
    {
        // The exemption hangs on the object name alone, so renaming that object brings its text
        // back into the findings.
        return object->objectName() == QStringLiteral("languageChinese");
    }

    void Check(const QObject* where, const QString& what, const QString& text)
    {
        if (HasHan(text)) {
            // The four-argument arg() fills the places in one pass, so a "%1" inside a checked
            // text stays as it is.
            m_found << QStringLiteral("%1 %2 (%3): %4")
                           .arg(where->metaObject()->className(), where->objectName(), what, text);
        }
    }

    void CheckAction(const QAction* action)
    {
        // An action often sits in a menu and on a toolbar and is reported once. An exempt action
        // is left before it is recorded, and its submenu is not entered from here.
        if (IsLanguageName(action) || !m_seen.insert(action).second) {
            return;
        }
        Check(action, QStringLiteral("text"), action->text());
        Check(action, QStringLiteral("toolTip"), action->toolTip());
        Check(action, QStringLiteral("statusTip"), action->statusTip());
        Check(action, QStringLiteral("whatsThis"), action->whatsThis());
        // A submenu need not be a child of the walked window, so findChildren may miss it; the
        // action leads to it.
        if (QMenu* menu = action->menu()) {
            CheckWidget(menu);
        }
    }

    void CheckModel(const QObject* where, const QAbstractItemModel* model, const QModelIndex& parent = {})
    {
        if (model == nullptr) {
            return;
        }
        // Headers belong to the whole model, so the nested calls, which have a valid parent, skip
        // them.
        for (int column = 0; column < model->columnCount(parent) && !parent.isValid(); ++column) {
            Check(where, QStringLiteral("header"), model->headerData(column, Qt::Horizontal).toString());
            Check(where, QStringLiteral("header tip"),
                  model->headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString());
        }
        // At most 500 rows are read under each parent: of 600 rows, the last 100 go unread.
        for (int row = 0; row < qMin(model->rowCount(parent), 500); ++row) {
            for (int column = 0; column < model->columnCount(parent); ++column) {
                const QModelIndex index = model->index(row, column, parent);
                Check(where, QStringLiteral("item"), index.data(Qt::DisplayRole).toString());
                Check(where, QStringLiteral("item tip"), index.data(Qt::ToolTipRole).toString());
                Check(where, QStringLiteral("item name"), index.data(Qt::AccessibleTextRole).toString());
                // Qt models hang child rows on column 0 by convention, so the other columns are
                // not descended into.
                if (column == 0 && model->hasChildren(index)) {
                    CheckModel(where, model, index);
                }
            }
        }
    }

    // The widget and everything in it.
    void CheckWidget(QWidget* root)
    {
        // findChildren goes through all levels but leaves out the root itself, hence the prepend.
        QList<QWidget*> widgets = root->findChildren<QWidget*>();
        widgets.prepend(root);
        for (QWidget* w : widgets) {
            if (!m_seen.insert(w).second) {
                continue;
            }
            Check(w, QStringLiteral("title"), w->windowTitle());
            Check(w, QStringLiteral("toolTip"), w->toolTip());
            Check(w, QStringLiteral("statusTip"), w->statusTip());
            Check(w, QStringLiteral("whatsThis"), w->whatsThis());
            Check(w, QStringLiteral("accessibleName"), w->accessibleName());
            Check(w, QStringLiteral("accessibleDescription"), w->accessibleDescription());
            // None of these classes derives from another, so at most one branch fits. Of the text
            // fields only the placeholder is checked, not their content.
            if (auto* label = qobject_cast<QLabel*>(w)) {
                Check(w, QStringLiteral("text"), label->text());
            } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
                Check(w, QStringLiteral("text"), button->text());
            } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
                Check(w, QStringLiteral("title"), box->title());
            } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
                Check(w, QStringLiteral("placeholder"), edit->placeholderText());
            } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
                Check(w, QStringLiteral("placeholder"), plain->placeholderText());
            } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
                Check(w, QStringLiteral("placeholder"), rich->placeholderText());
            } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
                for (int i = 0; i < combo->count(); ++i) {
                    Check(w, QStringLiteral("item"), combo->itemText(i));
                }
            } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
                for (int i = 0; i < tabs->count(); ++i) {
                    Check(w, QStringLiteral("tab"), tabs->tabText(i));
                }
            } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
                CheckModel(w, view->model());
            } else if (auto* menu = qobject_cast<QMenu*>(w)) {
                Check(w, QStringLiteral("menu title"), menu->title());
            }
            for (const QAction* action : w->actions()) {
                CheckAction(action);
            }
        }
    }

    const QStringList& Found() const { return m_found; }

private:
    QStringList m_found;
    std::set<const QObject*> m_seen;
};
