#pragma once
// The offline question with its three choices: now, after the users, after the transfers.

#include <QDialog>

class QButtonGroup;

class OfflineAskWindow : public QDialog
{
    Q_OBJECT
public:
    explicit OfflineAskWindow(QWidget* parent = nullptr);

    // 0 immediately, 1 after all users have logged out, 2 after all transfers have finished.
    int choice() const;

private:
    QButtonGroup* m_choices;
};
