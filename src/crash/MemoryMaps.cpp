/*
 * Turns the text of /proc/PID/smaps into a list of memory regions and decides how much of each
 * belongs in a core file. ParseSmaps walks the text line by line: a header line opens a new
 * region, and the field lines after it add details to the region opened last. ChooseDumpExtent
 * then works from the finished region alone.
 */
#include "crash/MemoryMaps.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace {

// Expects digits without a 0x prefix; text that is not a hexadecimal number gives 0.
std::uint64_t Hex(std::string_view text)
{
    std::uint64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return value;
}

// Takes the next field off the front of `line`, so successive calls walk through it. An empty
// result means nothing is left, which also ends the VmFlags loop.
std::string_view NextField(std::string_view& line)
{
    const auto start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        line = {};
        return {};
    }
    line.remove_prefix(start);
    const auto end = line.find(' ');
    const std::string_view field = line.substr(0, end);
    line.remove_prefix(end == std::string_view::npos ? line.size() : end);
    return field;
}

// "7f00-7f10 r-xp 00001000 08:01 1234   /usr/lib/x.so"
bool ParseHeader(std::string_view line, MemoryRegion& region)
{
    // The calls must stay in the order of the columns, since each shortens `line`; what remains
    // after the fifth is the path.
    const std::string_view range = NextField(line);
    const std::string_view rights = NextField(line);
    const std::string_view offset = NextField(line);
    const std::string_view device = NextField(line);
    const std::string_view inode = NextField(line);
    const auto dash = range.find('-');
    if (dash == std::string_view::npos || rights.size() < 4 || device.find(':') == std::string_view::npos ||
        inode.empty()) {
        return false;
    }
    region.start = Hex(range.substr(0, dash));
    region.end = Hex(range.substr(dash + 1));
    region.readable = rights[0] == 'r';
    region.writable = rights[1] == 'w';
    region.executable = rights[2] == 'x';
    region.shared = rights[3] == 's';
    region.fileOffset = Hex(offset);
    std::from_chars(inode.data(), inode.data() + inode.size(), region.inode);
    // The path is taken as the whole remainder because file names may contain spaces.
    const auto path = line.find_first_not_of(' ');
    region.path = path == std::string_view::npos ? std::string() : std::string(line.substr(path));
    return region.end > region.start;
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

std::vector<MemoryRegion> ParseSmaps(std::string_view text)
{
    std::vector<MemoryRegion> regions;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // In "Anonymous:   8 kB" the colon comes before the first space. In "7f00-7f10 r-xp
        // 00001000 08:01" the space is at 9 and the colon at 26, so it is a header.
        const auto colon = line.find(':');
        const auto space = line.find(' ');
        // Field lines are "Name:   value"; header lines start with the address range.
        if (colon != std::string_view::npos && (space == std::string_view::npos || colon < space)) {
            if (regions.empty()) {
                continue;
            }
            const std::string_view value = line.substr(colon + 1);
            if (StartsWith(line, "Anonymous:")) {
                std::string_view rest = value;
                // From "   8 kB" this takes "8"; any amount but "0" means the process has changed
                // pages of its own.
                const std::string_view kilobytes = NextField(rest);
                regions.back().privateChanges = !kilobytes.empty() && kilobytes != "0";
            } else if (StartsWith(line, "VmFlags:")) {
                std::string_view rest = value;
                for (std::string_view flag = NextField(rest); !flag.empty(); flag = NextField(rest)) {
                    if (flag == "dd") {
                        regions.back().dontDump = true;
                    }
                }
            }
            continue;
        }
        MemoryRegion region;
        if (ParseHeader(line, region)) {
            regions.push_back(std::move(region));
        }
    }
    return regions;
}

// If smaps cannot be opened, the text stays empty and so does the list.
std::vector<MemoryRegion> ReadMemoryMaps(pid_t pid)
{
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    std::ostringstream text;
    text << smaps.rdbuf();
    return ParseSmaps(text.str());
}

// The order of the tests matters: unreadable or excluded memory is ruled out before anything else.
// For a private library mapping, changed data gives Whole, an unchanged part at offset 0 gives
// FirstPage, and unchanged code at offset 0x1000 gives Nothing.
DumpExtent ChooseDumpExtent(const MemoryRegion& region)
{
    if (!region.readable || region.dontDump) {
        return DumpExtent::Nothing;
    }
    if (!region.FileBacked()) {
        return DumpExtent::Whole;
    }
    // Shared memory objects live only in memory; other files can be read again by the debugger.
    if (region.shared) {
        return StartsWith(region.path, "/memfd:") || StartsWith(region.path, "/dev/shm/") ||
                       StartsWith(region.path, "/SYSV")
                   ? DumpExtent::Whole
                   : DumpExtent::Nothing;
    }
    if (region.privateChanges) {
        return DumpExtent::Whole;
    }
    // Offset 0 is where an ELF header would be, which lets a debugger identify the file.
    return region.fileOffset == 0 ? DumpExtent::FirstPage : DumpExtent::Nothing;
}
