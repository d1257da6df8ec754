#pragma once
// The desktop's secret store (Secret Service, KWallet) through QtKeychain. Jobs run in the
// background; one that has not answered within the time limit counts as no answer, and its late
// answer goes nowhere. Nothing waits for the store, so it never holds up the window or the end.

#include "local/PasswordStore.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <memory>

class CKeychainPasswordStore : public CPasswordStore
{
public:
    // service names the program in the store; answers later than timeout count as none.
    explicit CKeychainPasswordStore(QString service,
                                    std::chrono::milliseconds timeout = std::chrono::seconds(30));
    ~CKeychainPasswordStore() override;

    void Read(const std::string& key, ReadDone done) override;
    void Write(const std::string& key, std::string_view password, WriteDone done) override;
    void Remove(const std::string& key) override;

private:
    QString m_service;
    std::chrono::milliseconds m_timeout;
    // Parent of the running jobs and their timers: gone with the store, so are their answers.
    std::unique_ptr<QObject> m_jobs;
};

// Set to "none", the program leaves the desktop's secret store alone (the demo, a shared account).
inline constexpr char kPasswordStoreVariable[] = "QUARROW_INTERFACE_KEYRING";

// The store the program uses: the desktop's secret store under the program's name, or none when
// the environment says so.
std::unique_ptr<CPasswordStore> MakeDesktopPasswordStore();
