/*
 * Keeps secret bytes in anonymous page mappings, each owned by one object, and wipes them on
 * release. The text constructor is the one place that maps pages: a copy goes through it and gets
 * pages of its own, while a move hands the pointer over and leaves the source empty.
 */
#include "platform/Secret.h"

#include <cstring>
#include <new>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace {

// With 4096-byte pages, 1 and 4096 both give 4096, and 4097 gives 8192.
std::size_t PageRounded(std::size_t size)
{
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return (size + page - 1) / page * page;
}

} // namespace

CSecret::CSecret(std::string_view text)
{
    // mmap refuses a length of zero, so an empty secret owns no pages and keeps a null pointer.
    if (text.empty()) {
        return;
    }
    const std::size_t mapped = PageRounded(text.size());
    void* pages = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) {
        throw std::bad_alloc();
    }
    // Without the mark the secret would be in every core: a secret we cannot hide we do not keep.
    if (madvise(pages, mapped, MADV_DONTDUMP) != 0) {
        // A constructor that throws gets no destructor call, so the pages must be given back here.
        munmap(pages, mapped);
        throw std::bad_alloc();
    }
    mlock(pages, mapped); // best effort: the limit on locked memory may be small
    m_data = static_cast<char*>(pages);
    m_mapped = mapped;
    m_size = text.size();
    std::memcpy(m_data, text.data(), text.size());
}

CSecret::CSecret(const CSecret& other) : CSecret(other.View()) {}

CSecret::CSecret(CSecret&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_mapped(std::exchange(other.m_mapped, 0))
{}

CSecret& CSecret::operator=(const CSecret& other)
{
    if (this != &other) {
        *this = CSecret(other);
    }
    return *this;
}

CSecret& CSecret::operator=(CSecret&& other) noexcept
{
    if (this != &other) {
        Release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_mapped = std::exchange(other.m_mapped, 0);
    }
    return *this;
}

CSecret::~CSecret()
{
    Release();
}

CSecret CSecret::Take(std::string& text)
{
    CSecret secret(text);
    WipeString(text);
    return secret;
}

void CSecret::Release() noexcept
{
    if (m_data != nullptr) {
        // The wipe has to come before munmap, after which the address is invalid; explicit_bzero
        // is a write the compiler may not drop.
        explicit_bzero(m_data, m_mapped);
        munlock(m_data, m_mapped);
        munmap(m_data, m_mapped);
    }
    m_data = nullptr;
    m_size = 0;
    m_mapped = 0;
}

void WipeString(std::string& text) noexcept
{
    explicit_bzero(text.data(), text.capacity());
    text.clear();
}

// Inlined, the buffer would become part of the caller's own frame instead of lying below it.
__attribute__((noinline)) void WipeStackBelow() noexcept
{
    char below[16 * 1024];
    explicit_bzero(below, sizeof below);
    asm volatile("" : : "r"(below) : "memory");
}
