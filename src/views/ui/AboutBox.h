#pragma once
// "关于 Quarrow Server": the program icon, the version line, the licence, the home page and an OK
// button.

#include <QDialog>

class AboutBox : public QDialog
{
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);
};
