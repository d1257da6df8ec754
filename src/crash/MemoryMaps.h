#pragma once
// The memory map of a process as /proc/PID/smaps tells it, with what a core file needs of each
// region: its rights, the file behind it, whether it holds private changes, and whether the
// process asked for it to be left out of dumps (MADV_DONTDUMP, e.g. a sanitizer's shadow memory).

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

struct MemoryRegion
{
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::uint64_t fileOffset = 0;
    bool readable = false;
    bool writable = false;
    bool executable = false;
    bool shared = false;
    std::uint64_t inode = 0;
    std::string path;            // file, "[heap]", "[stack]" ..., or empty
    bool privateChanges = false; // "Anonymous" pages in a file mapping: copies the process changed
    bool dontDump = false;

    bool FileBacked() const { return inode != 0 && !path.empty() && path.front() == '/'; }
};

std::vector<MemoryRegion> ParseSmaps(std::string_view text);
std::vector<MemoryRegion> ReadMemoryMaps(pid_t pid);

// What of a region a core file carries, as the kernel's default dump filter does: anonymous and
// changed memory whole, of a file mapping only the first page when it starts an ELF file, nothing
// of what cannot be read or asked not to be dumped.
enum class DumpExtent { Nothing, FirstPage, Whole };
DumpExtent ChooseDumpExtent(const MemoryRegion& region);
