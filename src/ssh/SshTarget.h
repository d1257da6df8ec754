#pragma once
// Where the SSH tunnel goes: "[user@]host[:port]" as the administrator writes it. The parts
// reach ssh as arguments of their own, so none of them may read as an option.

#include <optional>
#include <string>
#include <string_view>

struct t_sshtarget
{
    std::string user;  // empty: ssh's own choice (its configuration, or our login name)
    std::string host;  // a name, an IPv4 address or an IPv6 address without brackets
    unsigned port = 0; // 0: ssh's own choice
};

// Nullopt for text that is not "[user@]host[:port]"; `why` then says what is wrong. An IPv6
// address takes brackets when a port follows ("[::1]:2222").
std::optional<t_sshtarget> ParseSshTarget(std::string_view text, std::string* why = nullptr);

// Whether the text may stand as a host for ssh: a name or address, never an option.
bool IsSshHostText(std::string_view host);

// Back to "[user@]host[:port]".
std::string SshTargetText(const t_sshtarget& target);
