#pragma once
// The language of the window layer: Chinese, the texts of the source, for everyone unless English
// is chosen. English loads the program's English catalogue; Chinese loads Qt's own Chinese
// catalogue, so Qt's buttons, file and colour dialogs speak the program's language, never the
// desktop's locale.

#include <QTranslator>
#include <optional>
#include <string_view>

enum class InterfaceLanguage { Chinese, English };

// "zh" and "en" (what the settings file and --language hold); nullopt for anything else.
std::optional<InterfaceLanguage> LanguageFromCode(std::string_view code);
const char* LanguageCode(InterfaceLanguage language);

// The crash reporter is a process of its own: it reads the language from this variable, which
// the program sets for it before anything else runs.
inline constexpr char kReporterLanguageVariable[] = "QUARROW_INTERFACE_LANGUAGE";
void PassLanguageToReporter(InterfaceLanguage language);
InterfaceLanguage ReporterLanguage();

// Installs the catalogues of one language into the application while it lives, and sets the
// logic layer's text language to match. Call after the
// application object exists and before any window is made.
class LanguageCatalogues
{
public:
    explicit LanguageCatalogues(InterfaceLanguage language);
    ~LanguageCatalogues();
    LanguageCatalogues(const LanguageCatalogues&) = delete;
    LanguageCatalogues& operator=(const LanguageCatalogues&) = delete;

    // The language of the catalogues installed last (Chinese while none are).
    static InterfaceLanguage Installed();

    // False when a catalogue the language needs could not be read (the texts stay Chinese).
    bool Complete() const { return m_complete; }

private:
    QTranslator m_program;
    QTranslator m_qt;
    bool m_complete = true;
};

// A logic-layer text marked with MarkedText, as shown: in the language set for the logic layer.
QString ShownText(const char* marked);

// A marked text (QT_TRANSLATE_NOOP) in a language other than the one installed: what is said
// about a language change is said in the language chosen.
QString TextInLanguage(InterfaceLanguage language, const char* context, const char* source);
