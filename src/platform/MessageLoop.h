#pragma once
// A per-thread message loop: posted messages, timers and socket event notices, all delivered on
// the thread that owns the loop.
//
// Standalone use (tests, the server stand-in):
//     CMessageLoop& loop = CMessageLoop::ForThread();
//     loop.RunUntil([&] { return done; }, 5000);   // or loop.Run() ... loop.Quit()
//
// Hosted by another event loop (the Qt adapter):
//     - watch loop.PollFd() for readability (QSocketNotifier, Read); when it fires, call
//       loop.DispatchPending();
//     - after every DispatchPending() (and after anything that may set a timer, so simply after
//       each dispatch of the host loop's own events too), read loop.MillisecondsToNextTimer():
//       -1 means no timer, otherwise (re)start a single-shot timer with that many milliseconds
//       whose timeout calls loop.DispatchPending();
//     PollFd() stays readable while anything is pending (a posted message, a socket notice), so a
//     level-triggered notifier never misses work. DispatchPending() never blocks.
//
// Handlers may run a nested loop (RunUntil / ProcessEvents) from inside OnMessage; dispatching
// continues with the messages that follow.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

constexpr unsigned WM_TIMER = 0x0113;
constexpr unsigned WM_USER = 0x0400;

// Receiver of posted messages and timer ticks (WM_TIMER, wparam = timer id).
class IMessageTarget
{
public:
    virtual void OnMessage(unsigned msg, std::uintptr_t wparam, std::intptr_t lparam) = 0;

protected:
    ~IMessageTarget() = default;
};

struct t_postedMessage
{
    IMessageTarget* target;
    unsigned msg;
    std::uintptr_t wparam;
    std::intptr_t lparam;
};

class CMessageLoopInbox;

// Thread-safe handle for posting into a loop from any thread. Posting after the loop is gone
// fails (returns false) instead of touching freed memory.
class CMessagePoster
{
public:
    CMessagePoster() = default;
    bool PostMessage(IMessageTarget* target, unsigned msg, std::uintptr_t wparam, std::intptr_t lparam) const;
    // Runs the task on the loop's thread, in order with the posted messages.
    bool PostTask(std::function<void()> task) const;
    explicit operator bool() const { return m_inbox != nullptr; }

private:
    friend class CMessageLoop;
    explicit CMessagePoster(std::shared_ptr<CMessageLoopInbox> inbox) : m_inbox(std::move(inbox)) {}
    std::shared_ptr<CMessageLoopInbox> m_inbox;
};

class CMessageLoop
{
public:
    using Clock = std::chrono::steady_clock;

    // The calling thread's loop, created at first use and destroyed when the thread ends.
    static CMessageLoop& ForThread();

    CMessageLoop(const CMessageLoop&) = delete;
    CMessageLoop& operator=(const CMessageLoop&) = delete;
    ~CMessageLoop();

    // --- posting (PostMessage and Poster are safe from any thread) ---
    bool PostMessage(IMessageTarget* target, unsigned msg, std::uintptr_t wparam, std::intptr_t lparam);
    bool PostTask(std::function<void()> task);
    CMessagePoster Poster() const;

    // --- owner thread only ---
    // Removes the target's queued messages with this number.
    void PurgeMessages(IMessageTarget* target, unsigned msg);
    // Removes and returns the target's queued messages with this number that match; the caller
    // frees whatever their parameters own.
    std::vector<t_postedMessage> TakeMessages(IMessageTarget* target, unsigned msg,
                                              const std::function<bool(const t_postedMessage&)>& matches);
    // True when such a message is queued.
    bool HasMessage(IMessageTarget* target, unsigned msg) const;
    // Purges all of the target's messages and kills its timers. Call before the target dies.
    // Other threads must have stopped posting to it.
    void UnregisterTarget(IMessageTarget* target);

    // Periodic timer: the target gets WM_TIMER with wparam = id every `ms` milliseconds. Setting
    // an existing (target, id) restarts it with the new period. A tick is delivered at most once
    // per period however late the loop runs.
    void SetTimer(IMessageTarget* target, unsigned id, unsigned ms);
    bool KillTimer(IMessageTarget* target, unsigned id);
    // Milliseconds until the next timer is due (0 when one is due now), -1 without timers.
    int MillisecondsToNextTimer() const;

    // Test seam: the clock timers run on. Pass nullptr to return to the steady clock.
    void SetClockForTesting(std::function<Clock::time_point()> clock);
    Clock::time_point Now() const;

    // --- dispatching ---
    // Descriptor that is readable while work is pending (for hosting by another loop).
    int PollFd() const;
    // Collects socket notices, delivers the messages queued at the time of the call and the due
    // timers. Returns the number of messages and ticks delivered. Never blocks.
    int DispatchPending();
    // Waits up to timeoutMs (-1: no limit) for work, then dispatches it. Returns the number
    // delivered.
    int ProcessEvents(int timeoutMs);
    // Dispatches until done() holds, Quit() is called or timeoutMs passes (-1: no limit).
    // Returns done() at the end. May be called from inside a handler.
    bool RunUntil(const std::function<bool()>& done, int timeoutMs = -1);
    // Dispatches until Quit().
    void Run();
    // Ends the innermost Run/RunUntil of this loop (safe from any thread).
    void Quit();

    // --- used by the socket layer (SocketApi.cpp) ---
    // Interest in a socket descriptor: epoll events EPOLLIN/EPOLLOUT/EPOLLRDHUP as computed by
    // the socket notifier; 0 removes the descriptor. The callback runs on this thread during
    // DispatchPending with the epoll events that fired.
    void WatchDescriptor(int fd, std::uint32_t epollEvents, std::function<void(std::uint32_t)> onReady);
    void UnwatchDescriptor(int fd);

private:
    CMessageLoop();
    struct Impl;
    std::unique_ptr<Impl> m;
};
