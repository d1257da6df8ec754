#pragma once
// The program's own texts in the administrator's language. The Chinese texts in the source are
// the messages (msgid); English comes from the GNU gettext catalogue (po/en.po, built with
// msgfmt). xgettext keywords: Translate:1c,2, TranslatableText:1c,2 and MarkedText:1
// (scripts/translations.sh).
//
// The catalogue is read from <folder>/en/LC_MESSAGES/quarrow-server-interface.mo, where the folder
// is QUARROW_LOCALEDIR when set (a build tree), otherwise the installed share/locale beside the
// program's bin/. The lookup never depends on the process locale, so English works where no
// locale is generated (the C locale of a fresh machine).

#include <string>
#include <string_view>

enum class TextLanguage { Chinese, English };

// The language of every Translate call from now on, for all threads. Chinese until set.
void SetTextLanguage(TextLanguage language);
TextLanguage CurrentTextLanguage();

// The language the environment asks for, read as gettext reads it: the locale name is the first
// non-empty of LC_ALL, LC_MESSAGES and LANG; "C", "POSIX" or none means English and LANGUAGE is
// not looked at (as gettext does); otherwise the first LANGUAGE entry that names Chinese (zh...)
// or English (en...) decides, and failing that the locale name: Chinese for zh..., English else.
TextLanguage TextLanguageFromEnvironment();

// A text with its context (msgctxt), for tables whose entries are translated where shown.
struct t_translatable
{
    const char* context;
    const char* chinese;
};

// Marks a text for the catalogue without translating it yet.
constexpr t_translatable TranslatableText(const char* context, const char* chinese)
{
    return {context, chinese};
}

// Marks a constant's text for the catalogue (no context) where the constant must stay a plain
// const char*; it is translated where shown, with Translate("", text).
constexpr const char* MarkedText(const char* chinese)
{
    return chinese;
}

// The text in the current language: the Chinese source unchanged for Chinese, its English
// translation for English (the source itself when the catalogue lacks it).
std::string Translate(const char* context, const char* chinese);
std::string Translate(const t_translatable& text);
// The same without a copy, for hot paths: the view stays valid as long as the program runs.
std::string_view TranslatedView(const char* context, const char* chinese);

// Replaces %1 ... %9 in a translated text by the values, so each language orders them its own way.
std::string FillText(std::string_view text, std::initializer_list<std::string_view> values);
