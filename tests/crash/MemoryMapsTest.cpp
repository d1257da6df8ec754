// What of each memory region goes into a core file.
#include "crash/MemoryMaps.h"

#include <gtest/gtest.h>

namespace {

// Eight regions, and both tests below refer to them by position, so a region added or moved here
// changes their indexes too. Some regions have no Anonymous line, which the parser has to accept.
constexpr const char* kSmaps =
    R"(55d0a1e00000-55d0a1e12000 r--p 00000000 08:01 1048601                    /usr/bin/prog
Size:                 72 kB
Anonymous:             0 kB
VmFlags: rd mr mw me dw sd
55d0a1e12000-55d0a1e40000 rw-p 00012000 08:01 1048601                    /usr/bin/prog
Anonymous:            12 kB
VmFlags: rd wr mr mw me ac sd
55d0a2000000-55d0a2100000 rw-p 00000000 00:00 0                          [heap]
Anonymous:           400 kB
VmFlags: rd wr mr mw me ac sd
7f0000000000-7f0000001000 ---p 00000000 00:00 0
VmFlags: mr mw me sd
7f0000100000-7f0000200000 rw-p 00000000 00:00 0
VmFlags: rd wr mr mw me nr dd sd
7f0000300000-7f0000301000 rw-s 00000000 00:01 77                         /memfd:wayland-shm (deleted)
VmFlags: rd wr sh mr mw me ms sd
7f0000400000-7f0000401000 r--s 00000000 08:01 99                         /var/cache/fontconfig/x.cache-8
VmFlags: rd sh mr mw me ms sd
7f0000500000-7f0000510000 r-xp 00002000 08:01 1234                       /usr/lib/x86_64-linux-gnu/libc.so.6
Anonymous:             0 kB
VmFlags: rd ex mr mw me sd
)";

TEST(MemoryMapsTest, ReadsEveryRegionWithItsRightsFileAndFlags)
{
    const std::vector<MemoryRegion> regions = ParseSmaps(kSmaps);
    // Ends the test on a wrong count, because the lines below index up to 7.
    ASSERT_EQ(regions.size(), 8u);
    EXPECT_EQ(regions[0].start, 0x55d0a1e00000u);
    EXPECT_EQ(regions[0].end, 0x55d0a1e12000u);
    EXPECT_EQ(regions[0].path, "/usr/bin/prog");
    EXPECT_EQ(regions[1].fileOffset, 0x12000u);
    // Region 1 is a private file mapping with 12 kB anonymous, meaning pages that differ from the
    // file; region 0 has 0 kB.
    EXPECT_TRUE(regions[1].writable && regions[1].privateChanges);
    EXPECT_EQ(regions[2].path, "[heap]");
    EXPECT_FALSE(regions[3].readable);
    EXPECT_TRUE(regions[4].dontDump);
    // The path runs to the end of the line, including the space and the kernel's "(deleted)" mark.
    EXPECT_EQ(regions[5].path, "/memfd:wayland-shm (deleted)");
    EXPECT_TRUE(regions[5].shared);
    EXPECT_TRUE(regions[7].executable);
}

TEST(MemoryMapsTest, DumpsWhatOnlyMemoryHoldsAndLeavesFilesToTheDebugger)
{
    const std::vector<MemoryRegion> regions = ParseSmaps(kSmaps);
    const DumpExtent expected[] = {
        DumpExtent::FirstPage, // a file's start: its ELF header and build ID
        DumpExtent::Whole,     // changed private copy of a file
        DumpExtent::Whole,     // heap
        DumpExtent::Nothing,   // guard page
        DumpExtent::Nothing,   // asked not to be dumped
        DumpExtent::Whole,     // shared memory object
        DumpExtent::Nothing,   // shared file
        DumpExtent::Nothing,   // unchanged code further into a file
    };
    // Runs over the parsed regions, so `expected` needs an entry for each of them, in the same
    // order.
    for (std::size_t i = 0; i < regions.size(); ++i) {
        EXPECT_EQ(ChooseDumpExtent(regions[i]), expected[i]) << i;
    }
}

TEST(MemoryMapsTest, IgnoresLinesThatAreNotRegions)
{
    // Covers a flags line with no region before it, plain text, an empty line, and a range whose
    // end 7e00 lies below its start 7f00.
    EXPECT_TRUE(ParseSmaps("VmFlags: dd\nnonsense\n\n7f00-7e00 rw-p 0 00:00 0\n").empty());
    // A region counts even without a closing newline or any detail lines after it.
    EXPECT_EQ(ParseSmaps("1000-2000 rw-p 00000000 00:00 0").size(), 1u);
}

} // namespace
