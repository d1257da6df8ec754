#pragma once
// Asks for a new user's name and the group it joins.

#include <QDialog>
#include <QString>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;

class CNewUserDlg : public QDialog
{
    Q_OBJECT
public:
    // groupNames: the combo lists them after "<无>" in this order (give them sorted).
    explicit CNewUserDlg(const std::vector<std::string>& groupNames, QWidget* parent = nullptr);

    QString Name() const;
    // The chosen group, empty for none.
    QString Group() const;

private:
    QLineEdit* m_name;
    QComboBox* m_group;
    QPushButton* m_ok;
};
