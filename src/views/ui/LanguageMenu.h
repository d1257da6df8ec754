#pragma once
// View > 语言 / Language: the interface's language, remembered in the settings file. The title
// keeps the English word in Chinese, so an administrator who reads no Chinese finds it; each
// language is named in itself.

#include <QMenu>

class COptions;

class LanguageMenu : public QMenu
{
    Q_OBJECT

public:
    LanguageMenu(COptions& options, QWidget* parent);

private:
    void choose(class QAction* chosen);

    COptions& m_options;
};
