#pragma once
// The lower pane of the main window: the connection list with its filter field above it.

#include <QWidget>

class CUsersView;
class QLineEdit;

class UsersPane : public QWidget
{
    Q_OBJECT
public:
    // Takes the view into the pane.
    explicit UsersPane(CUsersView* view, QWidget* parent = nullptr);

    QLineEdit* filterEdit() const { return m_filter; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CUsersView* m_view;
    QLineEdit* m_filter;
};
