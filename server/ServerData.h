#pragma once
// The server's configuration: its settings and its accounts, as the interface fetches and sends
// them, with what the simulation reads of them.

#include "SessionSimulator.h"
#include "accounts/User.h"
#include "settings/ServerSettings.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ServerData
{
public:
    // All 60 settings, one group and two users with shared folders.
    static ServerData Defaults();
    // Adds users named "load00001" and on, each with five shared folders, until there are
    // `total` users (the accounts block counts them in 16 bits).
    void FillWithGeneratedUsers(int total);

    // The settings block for an interface. The administration password is never sent.
    std::string SettingsBlock() const;
    // Decodes and checks a received settings block and takes it when sound. A new administration
    // password in it (setting 18 other than "*") is handed out through newPassword and not kept.
    bool StoreSettingsBlock(std::string_view block, std::optional<std::string>& newPassword);

    std::string AccountsBlock() const;
    bool StoreAccountsBlock(std::string_view block);

    // The state file's content and its reading; false with a message for a damaged file.
    std::string Serialize() const;
    bool Deserialize(std::string_view content, std::string& error);

    std::vector<SimAccount> SimAccounts() const;
    // The IP filter's blocked list (setting 41).
    bool IsBlocked(const std::string& address) const;
    // Adds the address to the blocked list; false when it was there already.
    bool Block(const std::string& address);
    // The server's user limit (setting 3), 0 for none.
    int MaxUsers() const;

    const std::vector<t_group>& Groups() const { return m_groups; }
    const std::vector<t_user>& Users() const { return m_users; }
    const CServerSettings& Settings() const { return m_settings; }

private:
    CServerSettings m_settings;
    std::vector<t_group> m_groups;
    std::vector<t_user> m_users;
};
