/*
 * Encodes and decodes a user as the group part, then the user name, then the password. A null from
 * one step skips the rest and is returned. EncodedSize adds up the same three parts, so a new wire
 * field has to go into all three methods, at the same place in both directions.
 */
#include "accounts/User.h"

#include "accounts/WireString.h"

std::size_t t_user::EncodedSize() const
{
    return t_group::EncodedSize() + wire::StringSize(userName) + wire::StringSize(password);
}

std::uint8_t* t_user::Encode(std::uint8_t* out) const
{
    out = t_group::Encode(out);
    if (out != nullptr) {
        out = wire::WriteString(out, userName);
    }
    if (out != nullptr) {
        out = wire::WriteString(out, password);
    }
    return out;
}

const std::uint8_t* t_user::Decode(const std::uint8_t* data, std::size_t length)
{
    const std::uint8_t* end = data + length;
    const std::uint8_t* p = t_group::Decode(data, length);
    if (p != nullptr) {
        p = wire::ReadString(p, end, userName);
    }
    if (p != nullptr) {
        p = wire::ReadString(p, end, password);
    }
    return p;
}

void t_user::Assign(const t_user& other)
{
    *this = other;
}
