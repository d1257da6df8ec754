/*
 * Gives tests real files to work on: TempDir owns a uniquely named folder from construction to
 * destruction, and the functions write, read and inspect files by path.
 */
#pragma once
// A private temporary folder per test, and small file helpers for the settings file tests.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>

class TempDir
{
public:
    TempDir()
    {
        // mkdtemp replaces the X characters in place, so the pattern must be a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "quarrow-options-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~TempDir()
    {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    // A copy would remove the same folder a second time.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

inline void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline unsigned FileMode(const std::filesystem::path& path)
{
    struct stat info
    {
    };
    ::stat(path.c_str(), &info);
    // Drops the file type bits and keeps the permissions.
    return info.st_mode & 07777;
}
