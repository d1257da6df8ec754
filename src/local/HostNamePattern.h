#pragma once
// A regular expression of an address filter entry, compiled by PCRE2 (Perl syntax) under fixed
// limits so that no entry can hang the program: a pattern that is too long, nests too deeply or
// needs too much memory to compile does not compile; a match that runs out of its step, depth
// or memory budget does not match.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class CHostNamePattern
{
public:
    static constexpr std::size_t kMaxPatternLength = 2048;
    static constexpr std::uint32_t kMaxParenthesesNesting = 64;
    static constexpr std::size_t kMaxCompileMemory = 1024 * 1024;
    static constexpr std::uint32_t kMatchStepLimit = 200000;
    static constexpr std::uint32_t kMatchDepthLimit = 2000;
    static constexpr std::uint32_t kMatchHeapLimitKiB = 1024;

    // Null when the expression is malformed or over a limit.
    static std::unique_ptr<const CHostNamePattern> Compile(std::string_view expression);
    // The compiled form of the expression, kept in a small process-wide cache so that matching
    // the same entry again does not compile it again. Null as for Compile.
    static std::shared_ptr<const CHostNamePattern> Cached(std::string_view expression);

    ~CHostNamePattern();
    CHostNamePattern(const CHostNamePattern&) = delete;
    CHostNamePattern& operator=(const CHostNamePattern&) = delete;

    // Whether the whole name matches; false as well when the match exceeds a limit.
    bool MatchesWhole(std::string_view name) const;

private:
    struct Code;
    explicit CHostNamePattern(std::unique_ptr<Code> code);

    std::unique_ptr<Code> m_code;
};
