#pragma once
// How account names compare, in one place for every list and check that holds them: two names
// are the same account when they are equal in lower case, character by character (Unicode's
// simple mapping: "ß" stays "ß", "ﬁ" stays "ﬁ", so no two names of different length meet), and
// lists sort by the user's collation (ICU), so names in any script come in the order their
// readers expect.
//
// Names are UTF-8. Bytes that are not UTF-8 (they cannot come from a block, whose decoder
// converts every string) lower only their ASCII letters and sort by their bytes.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The name with each character in lower case ("İnfo" gives "info", "STRASSE" "strasse", but
// "Straße" stays "straße").
std::string LowerAccountName(std::string_view name);
bool AccountNamesEqual(std::string_view a, std::string_view b);
// Whether `name` begins with `prefix`, both in lower case.
bool AccountNameStartsWith(std::string_view name, std::string_view prefix);

// Three-way comparison by the user's collation with letter case ignored: 0 for texts that
// differ only in case (or are canonically equal). The connection list's account and address
// columns sort by it, equal texts then by connection ID.
int CollateAccountTexts(std::string_view a, std::string_view b);
// CollateAccountTexts, then the bytes: a total order, where only equal bytes compare equal.
int CompareAccountTexts(std::string_view a, std::string_view b);
inline bool AccountNameLess(std::string_view a, std::string_view b)
{
    return CompareAccountTexts(a, b) < 0;
}
// A key whose byte order (std::string's <) is CollateAccountTexts' order of the texts, for sorting
// many names: one key per name instead of one collation per comparison. Equal keys still need
// the byte tie-break of CompareAccountTexts.
std::string AccountSortKey(std::string_view text);

// The positions of `texts` in CompareAccountTexts order, equal texts in their given order.
// O(n log n), one collation key per text.
std::vector<std::size_t> AccountSortOrder(const std::vector<std::string_view>& texts);

// The collation's locale, e.g. "zh_CN"; "" takes it from the environment (LC_ALL, LC_COLLATE,
// LANG), the default. Threads pick up a change at their next comparison.
void SetAccountCollationLocale(const std::string& locale);
