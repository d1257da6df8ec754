/*
 * Switches the application between Chinese source texts and an English catalogue, and turns
 * language codes into enum values and back. A LanguageCatalogues object loads one catalogue,
 * installs it if that worked, and sets the logic layer's language; its destructor returns both to
 * Chinese. g_installed mirrors the choice for callers without the object.
 */
#include "platform/qt/InterfaceLanguage.h"

#include "platform/Translate.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <cstdlib>

namespace {

InterfaceLanguage g_installed = InterfaceLanguage::Chinese;

const QString kProgramCatalogue = QStringLiteral(":/i18n/quarrow-interface_en.qm");

bool LoadQtChinese(QTranslator& translator)
{
    // The locale is given outright, so the desktop's settings play no part; load falls back from
    // qtbase_zh_CN to shorter names such as qtbase_zh.
    return translator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                           QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

} // namespace

std::optional<InterfaceLanguage> LanguageFromCode(std::string_view code)
{
    if (code == "zh") {
        return InterfaceLanguage::Chinese;
    }
    if (code == "en") {
        return InterfaceLanguage::English;
    }
    // The match is exact: "EN" or "en_US" ends here too.
    return std::nullopt;
}

const char* LanguageCode(InterfaceLanguage language)
{
    return language == InterfaceLanguage::English ? "en" : "zh";
}

void PassLanguageToReporter(InterfaceLanguage language)
{
    // The final 1 replaces a value inherited from the parent process.
    setenv(kReporterLanguageVariable, LanguageCode(language), 1);
}

InterfaceLanguage ReporterLanguage()
{
    const char* code = std::getenv(kReporterLanguageVariable);
    // getenv gives null for an unset variable, which a string_view cannot be built from. Unset and
    // unknown codes both end as Chinese.
    return LanguageFromCode(code != nullptr ? code : "").value_or(InterfaceLanguage::Chinese);
}

InterfaceLanguage LanguageCatalogues::Installed()
{
    return g_installed;
}

LanguageCatalogues::LanguageCatalogues(InterfaceLanguage language)
{
    g_installed = language;
    // The logic layer's texts (log lines, panes, lists) follow through their own catalogue.
    SetTextLanguage(language == InterfaceLanguage::English ? TextLanguage::English : TextLanguage::Chinese);
    if (language == InterfaceLanguage::English) {
        // Qt's own texts are English already: no catalogue of Qt's.
        m_complete = m_program.load(kProgramCatalogue);
        if (m_complete) {
            QCoreApplication::installTranslator(&m_program);
        }
        return;
    }
    m_complete = LoadQtChinese(m_qt);
    if (m_complete) {
        QCoreApplication::installTranslator(&m_qt);
    }
}

LanguageCatalogues::~LanguageCatalogues()
{
    // Removing a translator that was never installed does nothing, so both can be removed
    // whichever language was loaded.
    QCoreApplication::removeTranslator(&m_program);
    QCoreApplication::removeTranslator(&m_qt);
    g_installed = InterfaceLanguage::Chinese;
    SetTextLanguage(TextLanguage::Chinese);
}

QString TextInLanguage(InterfaceLanguage language, const char* context, const char* source)
{
    if (language == InterfaceLanguage::English) {
        // This translator is never installed, so the lookup leaves the texts on screen alone. A
        // missing catalogue or entry falls through to the source text.
        QTranslator english;
        if (english.load(kProgramCatalogue)) {
            const QString text = english.translate(context, source);
            if (!text.isEmpty()) {
                return text;
            }
        }
    }
    return QString::fromUtf8(source);
}

QString ShownText(const char* marked)
{
    return QString::fromStdString(Translate("", marked));
}
