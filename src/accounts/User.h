#pragma once
// A user account: the group part (groupName naming the user's group) plus login name and
// password.

#include "accounts/Group.h"

class t_user : public t_group
{
public:
    std::size_t EncodedSize() const override;
    std::uint8_t* Encode(std::uint8_t* out) const override;
    const std::uint8_t* Decode(const std::uint8_t* data, std::size_t length) override;

    using t_group::Assign;
    // Copies every field, parentGroup included.
    void Assign(const t_user& other);

    bool operator==(const t_user&) const = default;

    std::string userName;
    // What the server keeps: a new password is stored as the lowercase hex MD5 of its UTF-8
    // bytes; empty means none.
    std::string password;
};
