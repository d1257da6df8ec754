#pragma once
// A password or pass phrase held where no core file sees it: in pages of its own, marked
// MADV_DONTDUMP (left out of the kernel's core and of the crash reporter's), locked out of swap
// where the system allows, and wiped before they are given back.

#include <cstddef>
#include <string>
#include <string_view>

class CSecret
{
public:
    CSecret() noexcept = default;
    explicit CSecret(std::string_view text);
    CSecret(const CSecret& other);
    CSecret(CSecret&& other) noexcept;
    CSecret& operator=(const CSecret& other);
    CSecret& operator=(CSecret&& other) noexcept;
    ~CSecret();

    // Takes the text and wipes the string it came in.
    static CSecret Take(std::string& text);

    std::string_view View() const noexcept { return {m_data, m_size}; }
    bool Empty() const noexcept { return m_size == 0; }
    std::size_t Size() const noexcept { return m_size; }

    friend bool operator==(const CSecret& a, const CSecret& b) noexcept { return a.View() == b.View(); }

private:
    void Release() noexcept;

    char* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_mapped = 0;
};

// Overwrites every byte the string holds (its whole capacity) and empties it.
void WipeString(std::string& text) noexcept;

// Overwrites the stack below the caller, where a function that is done with a secret (a digest,
// a conversion) may have left copies of it.
void WipeStackBelow() noexcept;
