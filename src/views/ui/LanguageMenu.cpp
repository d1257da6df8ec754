/*
 * Offers the interface languages as an exclusive group of checkable items built from one table.
 * Picking one goes to choose(), which stores the language's code in the options; the running
 * interface is left as it is, and a message tells of the change when the pick differs from it.
 */
#include "views/ui/LanguageMenu.h"

#include "local/Options.h"
#include "platform/qt/InterfaceLanguage.h"
#include "platform/qt/MessageBoxes.h"

#include <QActionGroup>

namespace {

// Said in the language chosen, which the administrator may read where the running one is not.
constexpr const char* kNextStart =
    QT_TRANSLATE_NOOP("LanguageMenu", "界面语言将在下次启动 Quarrow Server Interface 时更改。");

struct t_languageentry
{
    InterfaceLanguage language;
    const char* name; // in the language itself, never translated
    const char* objectName;
};

constexpr t_languageentry kLanguages[] = {
    {InterfaceLanguage::Chinese, "中文", "languageChinese"},
    {InterfaceLanguage::English, "English", "languageEnglish"},
};

} // namespace

LanguageMenu::LanguageMenu(COptions& options, QWidget* parent)
    : QMenu(tr("语言 / Language"), parent), m_options(options)
{
    setObjectName(QStringLiteral("languageMenu"));
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    // The running language is checked; a choice for the next start moves the check.
    const InterfaceLanguage running = LanguageCatalogues::Installed();
    for (const t_languageentry& entry : kLanguages) {
        QAction* item = addAction(QString::fromUtf8(entry.name));
        item->setObjectName(QString::fromLatin1(entry.objectName));
        item->setCheckable(true);
        item->setChecked(entry.language == running);
        // choose() reads the language back from here, so a new table row needs no other code in
        // this menu.
        item->setData(static_cast<int>(entry.language));
        group->addAction(item);
    }
    connect(group, &QActionGroup::triggered, this, &LanguageMenu::choose);
}

void LanguageMenu::choose(QAction* chosen)
{
    const auto language = static_cast<InterfaceLanguage>(chosen->data().toInt());
    const std::string code = LanguageCode(language);
    // The group also reports the checked item when it is picked again; nothing is written then.
    if (m_options.GetOptionText(COptions::Language) != code) {
        m_options.SetOptionText(COptions::Language, code);
    }
    // While Chinese is running, picking English stores it and shows the notice; picking Chinese
    // after that stores it again and ends here, since the next start changes nothing.
    if (language == LanguageCatalogues::Installed()) {
        return;
    }
    messageboxes::Show(parentWidget(), messageboxes::Icon::Information,
                       TextInLanguage(language, "LanguageMenu", kNextStart));
}
