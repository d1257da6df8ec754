/*
 * Compares account names in two separate ways: equality and prefix tests work on lower-cased
 * UTF-8, while ordering goes through an ICU collator for the chosen or environment locale. Each
 * thread keeps its own collator and rebuilds it when the shared generation counter has moved, so a
 * locale change need not notify any thread. Sort keys and direct comparisons draw on that same
 * collator and share one fallback, the lowered bytes, when there is none. Byte comparison then
 * breaks ties, so names that collate as equal still have one fixed order.
 */
#include "accounts/AccountNameOrder.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>
#include <vector>

namespace {

std::mutex g_localeLock;
std::string g_locale; // guarded by g_localeLock; "" for the environment's
// Raised after each change of g_locale; a collator built under another number is stale.
std::atomic<unsigned> g_localeGeneration{0};

// The POSIX locale that decides collation: "zh_CN.UTF-8" gives "zh_CN"; C and POSIX give root.
std::string EnvironmentCollationLocale()
{
    // The first variable that is set and not empty decides, so LC_ALL=C gives root even when LANG
    // is zh_CN.UTF-8.
    for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') {
            continue;
        }
        std::string locale(value);
        locale = locale.substr(0, locale.find_first_of(".@"));
        if (locale == "C" || locale == "POSIX") {
            return "root";
        }
        return locale;
    }
    return "root";
}

struct t_threadcollator
{
    unsigned generation = ~0u;
    std::unique_ptr<icu::Collator> collator;
};

// Each thread has its own collator (ICU collators are cheap to share read-only, but a locale
// change must never swap one out under a comparison running on another thread).
icu::Collator* Collator()
{
    thread_local t_threadcollator current;
    // Read before the locale. If a change slips in between, the new locale is kept under the old
    // number and the next call merely rebuilds; read afterwards, an old locale could pass as
    // current.
    const unsigned generation = g_localeGeneration.load(std::memory_order_acquire);
    // A collator that could not be created stays null, so each later call on this thread tries
    // again.
    if (current.generation != generation || !current.collator) {
        std::string locale;
        {
            const std::lock_guard<std::mutex> lock(g_localeLock);
            locale = g_locale.empty() ? EnvironmentCollationLocale() : g_locale;
        }
        UErrorCode status = U_ZERO_ERROR;
        current.collator.reset(icu::Collator::createInstance(icu::Locale(locale.c_str()), status));
        if (U_FAILURE(status)) {
            status = U_ZERO_ERROR;
            current.collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        }
        if (U_SUCCESS(status)) {
            current.collator->setStrength(icu::Collator::SECONDARY); // letter case is not a difference
        } else {
            current.collator.reset();
        }
        current.generation = generation;
    }
    return current.collator.get();
}

bool IsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

int CompareBytes(std::string_view a, std::string_view b)
{
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

icu::StringPiece Piece(std::string_view text)
{
    return icu::StringPiece(text.data(), static_cast<int32_t>(text.size()));
}

} // namespace

std::string LowerAccountName(std::string_view name)
{
    std::string lower(name);
    if (IsAscii(name)) {
        for (char& c : lower) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        return lower;
    }
    // One code point for one: simple mapping never changes a character's count. Ill-formed
    // sequences pass through unchanged, so distinct bytes stay distinct.
    lower.clear();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(name.data());
    const auto length = static_cast<int32_t>(name.size());
    for (int32_t at = 0; at < length;) {
        const int32_t start = at;
        UChar32 c = 0;
        // Moves `at` past the sequence and makes c negative when it is ill-formed, so `start` to
        // `at` spans exactly the bytes to copy.
        U8_NEXT(bytes, at, length, c);
        if (c < 0) {
            lower.append(name.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(at - start)));
            continue;
        }
        char encoded[U8_MAX_LENGTH];
        int32_t size = 0;
        U8_APPEND_UNSAFE(reinterpret_cast<std::uint8_t*>(encoded), size, u_tolower(c)); // a valid code point
        lower.append(encoded, static_cast<std::size_t>(size));
    }
    return lower;
}

bool AccountNamesEqual(std::string_view a, std::string_view b)
{
    if (a.size() == b.size() && a == b) {
        return true;
    }
    // Unequal byte lengths settle nothing: "İnfo" has five bytes and "info" four, yet both lower
    // to "info".
    return LowerAccountName(a) == LowerAccountName(b);
}

bool AccountNameStartsWith(std::string_view name, std::string_view prefix)
{
    const std::string lower = LowerAccountName(name);
    const std::string lowerPrefix = LowerAccountName(prefix);
    // A name shorter than the prefix compares unequal, because compare clips its range at the
    // name's end; an empty prefix matches every name.
    return lower.compare(0, lowerPrefix.size(), lowerPrefix) == 0;
}

int CollateAccountTexts(std::string_view a, std::string_view b)
{
    if (icu::Collator* collator = Collator()) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult order = collator->compareUTF8(Piece(a), Piece(b), status);
        if (U_SUCCESS(status)) {
            return order == UCOL_LESS ? -1 : (order == UCOL_GREATER ? 1 : 0);
        }
    }
    return CompareBytes(LowerAccountName(a), LowerAccountName(b));
}

int CompareAccountTexts(std::string_view a, std::string_view b)
{
    const int order = CollateAccountTexts(a, b);
    return order != 0 ? order : CompareBytes(a, b);
}

std::string AccountSortKey(std::string_view text)
{
    icu::Collator* collator = Collator();
    if (collator == nullptr) {
        return LowerAccountName(text); // the order CollateAccountTexts falls back to
    }
    const icu::UnicodeString utf16 = icu::UnicodeString::fromUTF8(Piece(text));
    std::uint8_t buffer[256];
    // Returns the full key length even when the buffer is too small, so a long text costs one more
    // call, with a vector of just that size.
    int32_t length = collator->getSortKey(utf16, buffer, sizeof buffer);
    if (length <= static_cast<int32_t>(sizeof buffer)) {
        // The key ends with a zero byte, which every key has and no comparison needs.
        return std::string(reinterpret_cast<const char*>(buffer),
                           static_cast<std::size_t>(std::max(length - 1, 0)));
    }
    std::vector<std::uint8_t> large(static_cast<std::size_t>(length));
    length = collator->getSortKey(utf16, large.data(), length);
    return std::string(reinterpret_cast<const char*>(large.data()),
                       static_cast<std::size_t>(std::max(length - 1, 0)));
}

std::vector<std::size_t> AccountSortOrder(const std::vector<std::string_view>& texts)
{
    std::vector<std::string> keys;
    keys.reserve(texts.size());
    for (std::string_view text : texts) {
        keys.push_back(AccountSortKey(text));
    }
    std::vector<std::size_t> order(texts.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    // std::sort is not stable, so the index is the last tie-break and keeps equal texts in their
    // given order. With "b", "A", "a" the keys of "A" and "a" are equal, the bytes put "A" first,
    // and the result is 1, 2, 0.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (const int byKey = keys[a].compare(keys[b]); byKey != 0) {
            return byKey < 0;
        }
        if (const int byBytes = texts[a].compare(texts[b]); byBytes != 0) {
            return byBytes < 0;
        }
        return a < b;
    });
    return order;
}

void SetAccountCollationLocale(const std::string& locale)
{
    // The counter rises while the lock is still held, so a thread that sees the new number waits
    // for the lock and then reads the new locale.
    const std::lock_guard<std::mutex> lock(g_localeLock);
    g_locale = locale;
    g_localeGeneration.fetch_add(1, std::memory_order_release);
}
