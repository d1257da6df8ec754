#pragma once
// The custom welcome message as the server gets it.

#include <string>
#include <string_view>

inline constexpr std::size_t kWelcomeLineLength = 75; // characters per line

// Lines cut to kWelcomeLineLength characters (never inside a UTF-8 sequence) and stripped of
// trailing spaces, empty lines before the first text dropped, joined by CR LF, with no line
// break at the end.
std::string NormaliseWelcomeMessage(std::string_view text);
