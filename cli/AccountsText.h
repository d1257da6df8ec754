#pragma once
// The whole accounts block in the text form: every group, then every user, with every field,
// so that an export imports back to the same block.

#include "accounts/Group.h"
#include "accounts/User.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

std::string WriteAccountsText(const std::vector<t_group>& groups, const std::vector<t_user>& users,
                              std::string_view origin);
// The same text straight from an accounts block, record by record, handed to `write` in pieces of
// about kAccountsTextPiece bytes: memory stays that of one piece and one record, however large
// the block. Stops at the first write that returns false.
inline constexpr std::size_t kAccountsTextPiece = 64 * 1024;
enum class AccountsTextResult { Written, BadBlock, WriteFailed };
AccountsTextResult WriteAccountsTextFromBlock(const std::uint8_t* block, std::size_t length,
                                              std::string_view origin,
                                              const std::function<bool(std::string_view)>& write);

// The records of one account, as `users show` and `groups show` print them.
std::string WriteGroupText(const t_group& group);
std::string WriteUserText(const t_user& user);

// Replaces groups and users with what the text holds; false with the line and reason in error
// (the sequences are then unchanged), also for a text that does not begin as an export does.
bool ReadAccountsText(std::string_view text, std::vector<t_group>& groups, std::vector<t_user>& users,
                      std::string& error);
