#pragma once
// The desktop's secret store (Secret Service, KWallet) through QtKeychain. Each call waits for
// the store's answer in a nested event loop that takes no user input, at most a set time.

#include "local/PasswordStore.h"

#include <QString>
#include <chrono>
#include <memory>

class CKeychainPasswordStore : public CPasswordStore
{
public:
    // service names the program in the store; answers later than timeout count as none.
    explicit CKeychainPasswordStore(QString service,
                                    std::chrono::milliseconds timeout = std::chrono::seconds(30));

    t_storedpassword Read(const std::string& key) override;
    bool Write(const std::string& key, std::string_view password) override;
    bool Remove(const std::string& key) override;
    std::string LastError() const override { return m_lastError; }

private:
    QString m_service;
    std::chrono::milliseconds m_timeout;
    std::string m_lastError;
};

// Set to "none", the program leaves the desktop's secret store alone (the demo, a shared account).
inline constexpr char kPasswordStoreVariable[] = "QUARROW_INTERFACE_KEYRING";

// The store the program uses: the desktop's secret store under the program's name, or none when
// the environment says so.
std::unique_ptr<CPasswordStore> MakeDesktopPasswordStore();
