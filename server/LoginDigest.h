#pragma once
// The login check: the digest an interface sends must be the MD5 of the challenge prefix, the
// administration password and the challenge suffix.

#include <string_view>

bool IsRightLoginDigest(std::string_view prefix, std::string_view password, std::string_view suffix,
                        std::string_view digest);
