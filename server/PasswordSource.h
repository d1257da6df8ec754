#pragma once
// Where the administration password comes from, and where a new one sent by an interface goes.

#include <string>

class PasswordSource
{
public:
    // From a file (its first line) when a path is given, else from the environment variable.
    // False with a message when the file cannot be read.
    bool Load(const std::string& file, const char* envVar, std::string& error);

    const std::string& Password() const { return m_password; }
    bool HasPassword() const { return !m_password.empty(); }

    // Takes a new password; written back to the file when the password came from one (atomically,
    // readable by the owner only). False with a message when writing failed; the new password is
    // in force anyway.
    bool Change(const std::string& password, std::string& error);

private:
    std::string m_file;
    std::string m_password;
};
