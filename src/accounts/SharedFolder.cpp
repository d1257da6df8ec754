#include "accounts/SharedFolder.h"

#include <iterator>

namespace {

// Bit order of the permission word, bit 0 first.
constexpr int t_sharedfolder::*kPermissionBits[] = {
    &t_sharedfolder::createDirs,     &t_sharedfolder::deleteDirs,  &t_sharedfolder::listDirs,
    &t_sharedfolder::includeSubdirs, &t_sharedfolder::appendFiles, &t_sharedfolder::deleteFiles,
    &t_sharedfolder::readFiles,      &t_sharedfolder::writeFiles,  &t_sharedfolder::isHome,
    &t_sharedfolder::autoCreate,
};

} // namespace

std::uint16_t t_sharedfolder::PermissionWord() const
{
    unsigned word = 0;
    for (unsigned bit = 0; bit < std::size(kPermissionBits); ++bit) {
        if (this->*kPermissionBits[bit]) {
            word |= 1u << bit;
        }
    }
    return static_cast<std::uint16_t>(word);
}

void t_sharedfolder::SetPermissionWord(std::uint16_t word)
{
    // Spelled out rather than looped over the table: every folder read from the server passes here.
    createDirs = word & 1;
    deleteDirs = (word >> 1) & 1;
    listDirs = (word >> 2) & 1;
    includeSubdirs = (word >> 3) & 1;
    appendFiles = (word >> 4) & 1;
    deleteFiles = (word >> 5) & 1;
    readFiles = (word >> 6) & 1;
    writeFiles = (word >> 7) & 1;
    isHome = (word >> 8) & 1;
    autoCreate = (word >> 9) & 1;
}
