/*
 * Reads files whole and turns mangled C++ names into readable ones, falling back to the name as
 * given.
 */
#include "crash/TextFiles.h"

#include <cstdlib>
#include <cxxabi.h>
#include <fstream>
#include <iterator>
#include <memory>

std::string ReadWholeTextFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string Demangle(const char* name)
{
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                 std::free);
    return status == 0 && plain ? std::string(plain.get()) : std::string(name);
}
