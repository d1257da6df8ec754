#pragma once
// A private folder for a fuzz target's files, made once per process under the temporary folder.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

inline std::filesystem::path ScratchFolder(const char* target)
{
    static const std::filesystem::path folder = [target] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(target) + ".XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        return std::filesystem::path(pattern);
    }();
    return folder;
}
