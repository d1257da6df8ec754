// The counted B+ tree against std::set: random inserts and erases (duplicates and absent values
// included), with every position, rank and the tree's own bookkeeping checked after each step.
// Small nodes make splits, merges, refills and root changes happen every few steps.

#include "views/CountedBTree.h"

#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <set>
#include <vector>

namespace {

template <typename Tree> void ExpectSame(const Tree& tree, const std::set<int>& reference)
{
    ASSERT_TRUE(tree.CheckStructure());
    ASSERT_EQ(tree.Size(), reference.size());
    std::vector<int> walked;
    tree.ForEach([&](std::size_t position, int value) {
        EXPECT_EQ(position, walked.size());
        walked.push_back(value);
    });
    ASSERT_EQ(walked, std::vector<int>(reference.begin(), reference.end()));
    std::size_t position = 0;
    for (int value : reference) {
        ASSERT_EQ(*tree.At(position), value);
        ASSERT_EQ(tree.Rank(value), position);
        ASSERT_EQ(tree.Rank(value + 1), position + 1) << "values are even, so value + 1 is absent";
        ++position;
    }
    EXPECT_EQ(tree.At(reference.size()), nullptr);
    EXPECT_EQ(tree.Rank(-1), 0u);
}

// The whole tree is compared every `checkEvery` steps, and at every step while it is small.
template <int kLeaf, int kInner> void RunRandomOperations(unsigned seed, int steps, int range, int checkEvery)
{
    CCountedBTree<int, std::less<int>, kLeaf, kInner> tree;
    std::set<int> reference;
    std::mt19937 random(seed);
    for (int step = 0; step < steps; ++step) {
        // Phases that grow and then shrink the tree, so it gains and loses whole levels.
        const bool growing = (step / (range / 2)) % 2 == 0;
        const int value = static_cast<int>(random() % static_cast<unsigned>(range)) * 2;
        if (random() % 100 < (growing ? 75u : 25u)) {
            ASSERT_EQ(tree.Insert(value), reference.insert(value).second) << "step " << step;
        } else {
            ASSERT_EQ(tree.Erase(value), reference.erase(value) == 1) << "step " << step;
        }
        if (step % checkEvery == 0 || reference.size() < 40) {
            ExpectSame(tree, reference);
        }
    }
    ExpectSame(tree, reference);
    for (int step = 0; !reference.empty(); ++step) {
        const int value = *std::next(reference.begin(), static_cast<long>(random() % reference.size()));
        ASSERT_TRUE(tree.Erase(value));
        reference.erase(value);
        if (step % checkEvery == 0 || reference.size() < 40) {
            ASSERT_TRUE(tree.CheckStructure());
        }
    }
    ExpectSame(tree, reference);
    EXPECT_FALSE(tree.Erase(0));
}

TEST(CountedBTree, MatchesASortedSetUnderRandomInsertsAndErases)
{
    RunRandomOperations<4, 4>(1, 6000, 400, 7);
    RunRandomOperations<5, 4>(2, 6000, 300, 7);
    RunRandomOperations<64, 64>(3, 30000, 6000, 499);
}

TEST(CountedBTree, BuildsFromSortedValuesAtEverySizeAndKeepsWorking)
{
    for (int n : {0, 1, 2, 3, 4, 5, 16, 17, 63, 64, 65, 257, 1000}) {
        std::vector<int> sorted;
        std::set<int> reference;
        for (int i = 0; i < n; ++i) {
            sorted.push_back(i * 2);
            reference.insert(i * 2);
        }
        CCountedBTree<int, std::less<int>, 4, 4> tree;
        tree.Insert(12345); // replaced by the assignment
        tree.AssignSorted(sorted);
        ExpectSame(tree, reference);
        for (int i = 0; i < n; i += 3) {
            ASSERT_TRUE(tree.Erase(i * 2));
            reference.erase(i * 2);
            ASSERT_TRUE(tree.Insert(i * 2 + 1000001 * 2));
            reference.insert(i * 2 + 1000001 * 2);
        }
        ExpectSame(tree, reference);
    }
}

TEST(CountedBTree, SwapExchangesContentsAndOrder)
{
    CCountedBTree<int, std::less<int>, 4, 4> a;
    CCountedBTree<int, std::less<int>, 4, 4> b;
    for (int i = 0; i < 50; ++i) {
        a.Insert(i * 2);
    }
    b.Insert(8);
    a.Swap(b);
    ExpectSame(a, {8});
    std::set<int> fifty;
    for (int i = 0; i < 50; ++i) {
        fifty.insert(i * 2);
    }
    ExpectSame(b, fifty);
}

} // namespace
