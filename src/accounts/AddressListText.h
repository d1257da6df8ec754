#pragma once
// The text of the account address filter fields: one entry per line when shown; line breaks, tabs
// and spaces all separate entries when the text is read back.

#include <string>
#include <string_view>
#include <vector>

// The line break put after each entry when a list is shown.
inline constexpr std::string_view kAddressListLineBreak = "\n";

// Every entry followed by a line break; "" for an empty list.
std::string FormatAddressListText(const std::vector<std::string>& entries);

// The entries of a field in order; blank lines and runs of white space give no entries.
std::vector<std::string> SplitAddressListText(std::string_view text);

// "*" (every address) or a valid filter; a valid filter is rewritten to its normal form.
bool AcceptAddressListEntry(std::string& entry);

// The index (among SplitAddressListText's entries) of the first entry that is not accepted,
// -1 when every entry is.
int FirstRejectedAddressEntry(std::string_view text);

// The page check of a field: every entry accepted (the first that is not wins), and the list fit
// for the block (each entry in normal form at most 65535 bytes, at most 65535 entries).
enum class AddressListCheck { Ok, InvalidEntry, TooLong, TooMany };
AddressListCheck CheckAddressListText(std::string_view text);

// The accepted entries of a field, in normal form, in order; rejected ones are left out.
std::vector<std::string> ParseAddressListText(std::string_view text);
