#pragma once
// The bar above the status log: find as you type with next and previous, a filter by kind, by
// session, account or address, and by text, pause with the count of lines waiting, and saving
// the log as shown. Hidden until opened (Ctrl+F).

#include "views/LogHistory.h"

#include <QWidget>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QToolButton;

class CLogToolsBar : public QWidget
{
    Q_OBJECT
public:
    struct Handlers
    {
        // Finds the next (or previous) line holding the text; returns what to say, empty when found
        // in the view. While typing (incremental) the search starts at the current match.
        std::function<QString(const QString& text, bool forward, bool incremental)> find;
        std::function<void(const t_logfilter& filter)> filter;
        std::function<void(bool paused)> pause;
        std::function<void(bool richText)> save;
    };

    explicit CLogToolsBar(Handlers handlers, QWidget* parent = nullptr);

    void Open();
    void SetWaiting(std::size_t lines);
    // The filter the fields describe now.
    t_logfilter CurrentFilter() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void find(bool forward, bool incremental = false);
    void filterChanged();

    Handlers m_handlers;
    QLineEdit* m_find;
    QLineEdit* m_session;
    QLineEdit* m_text;
    QToolButton* m_pause;
    QLabel* m_waiting;
    QLabel* m_message;
    QAction* m_kinds[5] = {};
};

// The session field's text as a filter: a number is a session ID, a dotted address an address,
// anything else an account name.
void ApplySessionField(const QString& text, t_logfilter& filter);
