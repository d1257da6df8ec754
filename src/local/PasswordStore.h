#pragma once
// A keeper of the saved server password outside the settings file: the desktop's secret store.
// The settings file then only notes that the password is kept there.

#include <optional>
#include <string>
#include <string_view>

// The settings file's value for a password kept in the secret store.
inline constexpr std::string_view kPasswordInStoreMarker = "secret-store:";

struct t_storedpassword
{
    enum class Outcome {
        Found,
        NotFound,
        NoAnswer, // no store runs, it refused, or it did not answer in time
    };
    Outcome outcome = Outcome::NoAnswer;
    std::string password; // when Found
    std::string error;    // when NoAnswer: the store's reason, for the status log
};

class CPasswordStore
{
public:
    virtual ~CPasswordStore() = default;

    // key names the password among the program's own (one per settings file).
    virtual t_storedpassword Read(const std::string& key) = 0;
    // false when the store did not take it; LastError() says why.
    virtual bool Write(const std::string& key, std::string_view password) = 0;
    virtual bool Remove(const std::string& key) = 0;
    virtual std::string LastError() const = 0;
};
