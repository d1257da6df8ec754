#include "session/LeadingInt.h"

#include "settings/SettingNumberText.h"

int ReadLeadingInt(std::string_view text)
{
    return static_cast<int>(SettingNumberFromText(text)); // saturated to the 32-bit range
}
