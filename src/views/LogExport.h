#pragma once
// The log as the administrator saves it: plain text, or rich text that other programs open with
// its Chinese intact (every character above ASCII written as an RTF Unicode escape).

#include "views/LogHistory.h"

#include <string>
#include <vector>

// One line per entry, LF after each.
std::string LogAsPlainText(const std::vector<const t_logentry*>& entries);

// An RTF document with the log's colour table, one paragraph per entry in its line type's colour.
std::string LogAsRichText(const std::vector<const t_logentry*>& entries);
