#pragma once
// The lower pane of the main window: the connection list with its filter field above it.

#include <QWidget>
#include <cstdint>

class CUsersView;
class QLineEdit;

class UsersPane : public QWidget
{
    Q_OBJECT
public:
    // Takes the view into the pane.
    explicit UsersPane(CUsersView* view, QWidget* parent = nullptr);

    QLineEdit* filterEdit() const { return m_filter; }
    // How far the list starts below the pane's top (the filter field and the gap after it).
    int ListOffset() const;
    // Selects and shows the session in the list, clearing the filter field when it hides it;
    // false when the session is not listed.
    bool ShowSession(std::int32_t id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CUsersView* m_view;
    QLineEdit* m_filter;
};
