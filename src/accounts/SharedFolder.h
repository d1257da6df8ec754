#pragma once
// One shared folder of an account: a physical path, its extra logical paths and its rights.

#include <cstdint>
#include <string>
#include <vector>

struct t_sharedfolder
{
    std::string path; // may hold ":u" for the user name
    std::vector<std::string> aliases;
    int readFiles = 0;
    int writeFiles = 0;
    int deleteFiles = 0;
    int appendFiles = 0;
    int createDirs = 0;
    int deleteDirs = 0;
    int listDirs = 0;
    int includeSubdirs = 0;
    int isHome = 0; // at most one folder per account
    int autoCreate = 0;

    // The rights as the 16-bit permission word of the wire form (a non-zero field is a set bit).
    std::uint16_t PermissionWord() const;
    // Sets every flag from its bit (0 or 1).
    void SetPermissionWord(std::uint16_t word);

    bool operator==(const t_sharedfolder&) const = default;
};
