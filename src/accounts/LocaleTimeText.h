#pragma once
// Dates, times of day and weekday names in the user's locale, for the rule list lines.

#include <string>

// The locale (an LC_TIME name) used for the texts; "" means the user's environment, which is
// the default. Falls back to "C" when the name is unknown. Set it at start-up or in tests.
void SetTimeTextLocale(std::string name);

// The locale's date representation ("%x").
std::string FormatLocaleDate(int year, int month, int day);
// The locale's time representation ("%X").
std::string FormatLocaleTime(int hour, int minute, int second);
// The locale's abbreviated weekday name ("%a"); 0 = Sunday.
std::string AbbreviatedWeekdayName(int dayOfWeek);
