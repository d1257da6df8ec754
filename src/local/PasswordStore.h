#pragma once
// A keeper of the saved server password outside the settings file: the desktop's secret store.
// The settings file then only notes that the password is kept there.

#include <functional>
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

// A store may ask the user (a locked or new keyring), so nothing waits for it: each call returns
// at once and its answer comes later from the caller's event loop, at most once and within the
// store's time limit (a later answer counts as none), never after the store is gone.
class CPasswordStore
{
public:
    using ReadDone = std::function<void(const t_storedpassword& answer)>;
    // error: the store's reason when it did not take the password.
    using WriteDone = std::function<void(bool stored, const std::string& error)>;

    virtual ~CPasswordStore() = default;

    // key names the password among the program's own (one per settings file).
    virtual void Read(const std::string& key, ReadDone done) = 0;
    virtual void Write(const std::string& key, std::string_view password, WriteDone done) = 0;
    // Nobody waits for the outcome.
    virtual void Remove(const std::string& key) = 0;
};
