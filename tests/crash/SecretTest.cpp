// A secret's pages are left out of every dump, as our core writer reads the process's map;
// copies and moves keep it there, and what it is taken from is wiped.
#include "platform/Secret.h"

#include "crash/MemoryMaps.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

DumpExtent ExtentOf(const void* address)
{
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    for (const MemoryRegion& region : ReadMemoryMaps(getpid())) {
        if (region.start <= at && at < region.end) {
            return ChooseDumpExtent(region);
        }
    }
    ADD_FAILURE() << "no region holds the address";
    return DumpExtent::Whole;
}

TEST(Secret, ItsPagesAreLeftOutOfDumpsThroughCopiesAndMoves)
{
    const CSecret secret("pass phrase 密码");
    EXPECT_EQ(secret.View(), "pass phrase 密码");
    EXPECT_EQ(ExtentOf(secret.View().data()), DumpExtent::Nothing);

    CSecret copy = secret;
    EXPECT_NE(copy.View().data(), secret.View().data());
    EXPECT_EQ(ExtentOf(copy.View().data()), DumpExtent::Nothing);
    EXPECT_TRUE(copy == secret);

    const CSecret moved = std::move(copy);
    EXPECT_TRUE(copy.Empty());
    EXPECT_EQ(moved.View(), secret.View());
    EXPECT_EQ(ExtentOf(moved.View().data()), DumpExtent::Nothing);
}

TEST(Secret, TakingAStringWipesItsWholeBuffer)
{
    for (const std::string& text : {std::string("short"), std::string(300, 'x')}) {
        std::string source = text;
        const char* buffer = source.data();
        const std::size_t capacity = source.capacity();
        const CSecret secret = CSecret::Take(source);
        EXPECT_EQ(secret.View(), text);
        EXPECT_TRUE(source.empty());
        // The buffer stays the string's own, so it may be read.
        EXPECT_TRUE(std::all_of(buffer, buffer + capacity, [](char c) { return c == '\0'; }));
    }
}

TEST(Secret, AnEmptySecretHoldsNoPages)
{
    const CSecret empty("");
    EXPECT_TRUE(empty.Empty());
    EXPECT_TRUE(empty == CSecret());
}

} // namespace
