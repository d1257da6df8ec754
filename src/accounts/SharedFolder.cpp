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
    for (unsigned bit = 0; bit < std::size(kPermissionBits); ++bit) {
        this->*kPermissionBits[bit] = (word >> bit) & 1;
    }
}
