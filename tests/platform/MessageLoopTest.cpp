/*
 * Exercises the per-thread message loop: posted messages, timers, nested runs and posts from other
 * threads. Recorders registered as targets write down what they receive, and an optional hook lets
 * a delivery act back on the loop. Most tests call DispatchPending for a single controlled pass,
 * while RunUntil and Run are used where waiting matters. The loop outlives each fixture, so
 * teardown has to remove all that a test left in it.
 */
#include "platform/MessageLoop.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// Records first and calls the hook afterwards, so a hook that runs a nested loop already finds its
// own message in the list.
struct Recorder : IMessageTarget
{
    std::vector<std::string> got;
    std::function<void(unsigned, std::uintptr_t)> also;
    void OnMessage(unsigned msg, std::uintptr_t wparam, std::intptr_t lparam) override
    {
        // Message 1 with parameters 10 and -1 becomes "1:10:-1", which lets tests compare whole
        // sequences.
        got.push_back(std::to_string(msg) + ":" + std::to_string(wparam) + ":" + std::to_string(lparam));
        if (also) {
            also(msg, wparam);
        }
    }
};

class MessageLoopTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The targets are unregistered before they are destroyed, as the loop would otherwise keep
        // their addresses.
        loop.UnregisterTarget(&a);
        loop.UnregisterTarget(&b);
        // A test clock refers to a local variable of the test body that no longer exists here, so
        // it is removed before the final pass can read it.
        loop.SetClockForTesting(nullptr);
        loop.DispatchPending();
    }
    CMessageLoop& loop = CMessageLoop::ForThread();
    Recorder a;
    Recorder b;
};

TEST_F(MessageLoopTest, DeliversInPostingOrderAcrossTargets)
{
    loop.PostMessage(&a, 1, 10, -1);
    loop.PostMessage(&b, 2, 20, 2);
    loop.PostMessage(&a, 3, 30, 3);
    EXPECT_EQ(loop.DispatchPending(), 3);
    EXPECT_EQ(a.got, (std::vector<std::string>{"1:10:-1", "3:30:3"}));
    EXPECT_EQ(b.got, (std::vector<std::string>{"2:20:2"}));
}

TEST_F(MessageLoopTest, PurgeRemovesOnlyThatTargetAndNumber)
{
    loop.PostMessage(&a, 1, 0, 0);
    loop.PostMessage(&a, 2, 0, 0);
    loop.PostMessage(&b, 1, 0, 0);
    // The different first parameter does not protect this message: purging goes by target and
    // number.
    loop.PostMessage(&a, 1, 5, 0);
    EXPECT_TRUE(loop.HasMessage(&a, 1));
    loop.PurgeMessages(&a, 1);
    EXPECT_FALSE(loop.HasMessage(&a, 1));
    loop.DispatchPending();
    EXPECT_EQ(a.got, (std::vector<std::string>{"2:0:0"}));
    EXPECT_EQ(b.got, (std::vector<std::string>{"1:0:0"}));
}

TEST_F(MessageLoopTest, TakeMessagesReturnsMatchesAndLeavesTheRest)
{
    loop.PostMessage(&a, 7, 1, 100);
    loop.PostMessage(&a, 7, 2, 200);
    loop.PostMessage(&a, 7, 1, 300);
    // The predicate narrows the match to parameter 1. That takes 100 and 300 in posting order and
    // leaves 200 queued.
    auto taken = loop.TakeMessages(&a, 7, [](const t_postedMessage& m) { return m.wparam == 1; });
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].lparam, 100);
    EXPECT_EQ(taken[1].lparam, 300);
    loop.DispatchPending();
    EXPECT_EQ(a.got, (std::vector<std::string>{"7:2:200"}));
}

TEST_F(MessageLoopTest, UnregisterDropsMessagesAndTimers)
{
    loop.PostMessage(&a, 1, 0, 0);
    // With a period of 0 the timer would be due at once, so an empty list shows that it was
    // dropped too.
    loop.SetTimer(&a, 5, 0);
    loop.PostMessage(&b, 1, 0, 0);
    loop.UnregisterTarget(&a);
    loop.DispatchPending();
    EXPECT_TRUE(a.got.empty());
    EXPECT_EQ(b.got.size(), 1u);
}

// Because a pass leaves new messages for later, a handler that keeps posting cannot trap
// DispatchPending in an endless pass.
TEST_F(MessageLoopTest, MessagesPostedDuringDispatchWaitForTheNextPass)
{
    a.also = [&](unsigned msg, std::uintptr_t) {
        if (msg == 1) {
            loop.PostMessage(&a, 2, 0, 0);
        }
    };
    loop.PostMessage(&a, 1, 0, 0);
    EXPECT_EQ(loop.DispatchPending(), 1);
    EXPECT_EQ(a.got.size(), 1u);
    // The pending message keeps the poll descriptor readable.
    pollfd p{loop.PollFd(), POLLIN, 0};
    EXPECT_EQ(::poll(&p, 1, 0), 1);
    EXPECT_EQ(loop.DispatchPending(), 1);
    EXPECT_EQ(a.got.size(), 2u);
}

TEST_F(MessageLoopTest, PollDescriptorReflectsPendingWork)
{
    // Clears leftovers first, so that the first poll starts from an idle descriptor. The zero
    // timeouts make each poll a plain check without waiting.
    loop.DispatchPending();
    pollfd p{loop.PollFd(), POLLIN, 0};
    EXPECT_EQ(::poll(&p, 1, 0), 0);
    loop.PostMessage(&a, 1, 0, 0);
    EXPECT_EQ(::poll(&p, 1, 0), 1);
    loop.DispatchPending();
    EXPECT_EQ(::poll(&p, 1, 0), 0);
}

TEST_F(MessageLoopTest, TimersOnTestClockAtMostOneTickPerPeriod)
{
    auto now = CMessageLoop::Clock::now();
    loop.SetClockForTesting([&] { return now; });
    loop.SetTimer(&a, 7, 100);
    loop.SetTimer(&b, 7, 250);
    // The nearer of the two timers counts: 100 rather than 250.
    EXPECT_EQ(loop.MillisecondsToNextTimer(), 100);
    loop.DispatchPending();
    EXPECT_TRUE(a.got.empty());

    // Ten periods of a and four of b have passed, but missed ticks are merged. The second pass at
    // the same time shows that they are not made up later.
    now += std::chrono::milliseconds(1000); // late: still one tick each
    loop.DispatchPending();
    EXPECT_EQ(a.got, (std::vector<std::string>{std::to_string(WM_TIMER) + ":7:0"}));
    EXPECT_EQ(b.got.size(), 1u);
    loop.DispatchPending();
    EXPECT_EQ(a.got.size(), 1u);

    // At 1100 ms a has waited its 100 again, while b has waited only 100 of its 250.
    now += std::chrono::milliseconds(100);
    loop.DispatchPending();
    EXPECT_EQ(a.got.size(), 2u);
    EXPECT_EQ(b.got.size(), 1u);

    EXPECT_TRUE(loop.KillTimer(&a, 7));
    EXPECT_FALSE(loop.KillTimer(&a, 7));
    // At 1600 ms b is due and ticks once more; a was killed and stays at 2.
    now += std::chrono::milliseconds(500);
    loop.DispatchPending();
    EXPECT_EQ(a.got.size(), 2u);
    EXPECT_EQ(b.got.size(), 2u);
    loop.KillTimer(&b, 7);
    // With no timer left the result is -1, which cannot be mistaken for a timer due now.
    EXPECT_EQ(loop.MillisecondsToNextTimer(), -1);
}

// Both timers are due in the same pass and each kills the other. The sum must be 1 whichever goes
// first, so the test does not depend on their order.
TEST_F(MessageLoopTest, TimerKilledByAnEarlierTickDoesNotFire)
{
    auto now = CMessageLoop::Clock::now();
    loop.SetClockForTesting([&] { return now; });
    loop.SetTimer(&a, 1, 10);
    loop.SetTimer(&b, 1, 10);
    a.also = [&](unsigned, std::uintptr_t) { loop.KillTimer(&b, 1); };
    b.also = [&](unsigned, std::uintptr_t) { loop.KillTimer(&a, 1); };
    now += std::chrono::milliseconds(20);
    loop.DispatchPending();
    EXPECT_EQ(a.got.size() + b.got.size(), 1u);
}

// Uses the real clock. Two ticks of 20 ms fit easily in the 2000 ms limit, which leaves room for a
// slow machine.
TEST_F(MessageLoopTest, RealTimerWakesRunUntil)
{
    loop.SetTimer(&a, 3, 20);
    EXPECT_TRUE(loop.RunUntil([&] { return a.got.size() >= 2; }, 2000));
    loop.KillTimer(&a, 3);
}

// Message 2 is already queued when message 1 starts the inner loop. Whichever loop delivers it, it
// must arrive exactly once and after message 1.
TEST_F(MessageLoopTest, NestedLoopKeepsDispatching)
{
    bool innerDone = false;
    a.also = [&](unsigned msg, std::uintptr_t) {
        if (msg == 1) {
            // A modal dialog: runs its own loop until its answer arrives.
            loop.PostMessage(&b, 9, 0, 0);
            EXPECT_TRUE(loop.RunUntil([&] { return !b.got.empty(); }, 1000));
            innerDone = true;
        }
    };
    loop.PostMessage(&a, 1, 0, 0);
    loop.PostMessage(&a, 2, 0, 0);
    EXPECT_TRUE(loop.RunUntil([&] { return a.got.size() == 2; }, 1000));
    EXPECT_TRUE(innerDone);
    EXPECT_EQ(a.got, (std::vector<std::string>{"1:0:0", "2:0:0"}));
}

TEST_F(MessageLoopTest, CrossThreadPostAndQuit)
{
    CMessagePoster poster = loop.Poster();
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) {
            poster.PostMessage(&a, 4, static_cast<std::uintptr_t>(i), 0);
        }
        // Posted behind the hundred messages and through the same poster, so the quit request does
        // not overtake them.
        poster.PostTask([&] { loop.Quit(); });
    });
    loop.Run();
    worker.join();
    // Picks up anything still queued when Run returned, before the count is checked.
    loop.DispatchPending();
    ASSERT_EQ(a.got.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(a.got[static_cast<std::size_t>(i)], "4:" + std::to_string(i) + ":0");
    }
}

// The poster outlives the loop of the finished thread. Posting must then return false, as it does
// for a poster that never had a loop.
TEST(MessageLoopLifetime, PostAfterThreadLoopIsGoneFails)
{
    CMessagePoster poster;
    Recorder r;
    std::thread([&] { poster = CMessageLoop::ForThread().Poster(); }).join();
    EXPECT_FALSE(poster.PostMessage(&r, 1, 0, 0));
    EXPECT_FALSE(CMessagePoster().PostMessage(&r, 1, 0, 0));
}

TEST(MessageLoopLifetime, EachThreadHasItsOwnLoop)
{
    CMessageLoop* mine = &CMessageLoop::ForThread();
    CMessageLoop* other = nullptr;
    // The other loop's address is only compared, never used, since its thread has ended by then.
    std::thread([&] { other = &CMessageLoop::ForThread(); }).join();
    EXPECT_NE(mine, other);
    EXPECT_EQ(mine, &CMessageLoop::ForThread());
}

} // namespace
