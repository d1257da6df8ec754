#pragma once
// Small text helpers of the reporter (not for the signal handler: they allocate).

#include <string>

// The whole file, or empty when it cannot be read (files under /proc have no size to ask for).
std::string ReadWholeTextFile(const std::string& path);

// A C++ symbol or type name as written in code; the name itself when it is not mangled.
std::string Demangle(const char* name);
