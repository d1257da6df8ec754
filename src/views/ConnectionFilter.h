#pragma once
// Which sessions the connection list's filter field lets through: the text, letter case of
// ASCII letters ignored, found in the account as shown, the address or the shown file name.

#include "views/Connection.h"

#include <string>
#include <string_view>

class CConnectionFilter
{
public:
    void SetText(std::string_view text);
    const std::string& Text() const { return m_text; }
    bool Empty() const { return m_needle.empty(); }

    bool Matches(const t_connection& connection, bool physicalNames) const;

private:
    bool Contains(std::string_view haystack) const;

    std::string m_text;
    std::string m_needle; // m_text, ASCII letters lowered
};
