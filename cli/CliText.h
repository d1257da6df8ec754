#pragma once
// The shell tool's own messages in the language of the environment. The Chinese text is the
// message (xgettext keyword CliText:1, no context); %1 ... %9 take the values, so each language
// puts them where its sentence needs them.

#include "platform/Translate.h"

#include <initializer_list>
#include <string>
#include <string_view>

inline std::string CliText(const char* chinese, std::initializer_list<std::string_view> values = {})
{
    return FillText(Translate("", chinese), values);
}
