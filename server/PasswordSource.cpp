/*
 * Keeps the password in memory and remembers its file, so that Change knows whether to write back.
 * An empty path selects the environment variable, and changes then last only as long as the
 * object.
 */
#include "PasswordSource.h"

#include "AtomicFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

bool PasswordSource::Load(const std::string& file, const char* envVar, std::string& error)
{
    m_file = file;
    m_password.clear();
    if (!file.empty()) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            error = "cannot read the password file " + file + ": " + std::strerror(errno);
            return false;
        }
        std::getline(in, m_password);
        // getline removes only the line feed, so a file with CRLF endings would leave a carriage
        // return in the password.
        if (!m_password.empty() && m_password.back() == '\r') {
            m_password.pop_back();
        }
        return true;
    }
    if (const char* value = std::getenv(envVar); value != nullptr) {
        m_password = value;
    }
    return true;
}

bool PasswordSource::Change(const std::string& password, std::string& error)
{
    m_password = password;
    if (m_file.empty()) {
        return true;
    }
    return WriteFileAtomically(m_file, password + "\n", S_IRUSR | S_IWUSR, error);
}
