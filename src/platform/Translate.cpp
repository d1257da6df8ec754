/*
 * Picks between a Chinese source text and its English translation, and fills numbered
 * placeholders. One process-wide language setting steers each lookup: under Chinese the source
 * text comes straight back and the catalogue is not touched, under English it is the key into a
 * catalogue loaded on first need. TextLanguageFromEnvironment only reports a choice; it takes
 * effect once passed to SetTextLanguage.
 */
#include "platform/Translate.h"

#include "platform/MessageCatalogue.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

std::atomic<TextLanguage> g_language{TextLanguage::Chinese};

std::string CatalogueFolder()
{
    if (const char* folder = std::getenv("QUARROW_LOCALEDIR"); folder && *folder) {
        return folder;
    }
    std::error_code error;
    // The link names the running binary, so the folder is found from where the program sits,
    // whatever the working directory.
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return QUARROW_LOCALEDIR_FROM_BINDIR;
    }
    return (program.parent_path() / QUARROW_LOCALEDIR_FROM_BINDIR).lexically_normal().string();
}

const CMessageCatalogue& EnglishCatalogue()
{
    // Built once, on the first English lookup, and the language rules make that safe across
    // threads. A later change to QUARROW_LOCALEDIR has no effect.
    static const CMessageCatalogue catalogue =
        CMessageCatalogue::FromFile(CatalogueFolder() + "/en/LC_MESSAGES/quarrow-server-interface.mo");
    return catalogue;
}

// True when a locale or LANGUAGE entry ("zh_CN.UTF-8", "en", "en_GB@euro") is of the language.
bool NamesLanguage(std::string_view name, std::string_view language)
{
    if (!name.starts_with(language)) {
        return false;
    }
    // The length test comes first so the index stays in bounds. The separator test keeps a longer
    // code such as "zho" from passing as "zh".
    return name.size() == language.size() || name[language.size()] == '_' || name[language.size()] == '.' ||
           name[language.size()] == '@';
}

const char* NonEmptyVariable(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

} // namespace

void SetTextLanguage(TextLanguage language)
{
    // Relaxed order is enough because the flag guards no other data.
    g_language.store(language, std::memory_order_relaxed);
}

TextLanguage CurrentTextLanguage()
{
    return g_language.load(std::memory_order_relaxed);
}

TextLanguage TextLanguageFromEnvironment()
{
    const char* locale = NonEmptyVariable("LC_ALL");
    if (!locale) {
        locale = NonEmptyVariable("LC_MESSAGES");
    }
    if (!locale) {
        locale = NonEmptyVariable("LANG");
    }
    const std::string_view name = locale ? locale : "C";
    // The last test also takes forms such as "C.UTF-8".
    if (name == "C" || name == "POSIX" || NamesLanguage(name, "C")) {
        return TextLanguage::English;
    }
    if (const char* languages = NonEmptyVariable("LANGUAGE")) {
        std::string_view list = languages;
        while (!list.empty()) {
            const auto colon = list.find(':');
            const std::string_view entry = list.substr(0, colon);
            if (NamesLanguage(entry, "zh")) {
                return TextLanguage::Chinese;
            }
            if (NamesLanguage(entry, "en")) {
                return TextLanguage::English;
            }
            // With "fr:en", the first pass matches nothing and leaves "en", which returns English.
            // Empty entries are skipped.
            list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
        }
    }
    return NamesLanguage(name, "zh") ? TextLanguage::Chinese : TextLanguage::English;
}

std::string_view TranslatedView(const char* context, const char* chinese)
{
    if (CurrentTextLanguage() == TextLanguage::Chinese) {
        return chinese;
    }
    const std::string* english = EnglishCatalogue().Find(context, chinese);
    return english ? std::string_view(*english) : std::string_view(chinese);
}

std::string Translate(const char* context, const char* chinese)
{
    return std::string(TranslatedView(context, chinese));
}

std::string Translate(const t_translatable& text)
{
    return Translate(text.context, text.chinese);
}

// One pass, so a "%1" inside an inserted value is not expanded. With values "a" and "b", "%2-%1
// %3" gives "b-a %3": a number without a value stays as written.
std::string FillText(std::string_view text, std::initializer_list<std::string_view> values)
{
    std::string filled;
    filled.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool placeholder =
            text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9';
        const std::size_t index = placeholder ? static_cast<std::size_t>(text[i + 1] - '1') : 0;
        if (placeholder && index < values.size()) {
            filled.append(values.begin()[index]);
            ++i;
        } else {
            filled.push_back(text[i]);
        }
    }
    return filled;
}
