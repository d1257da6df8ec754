/*
 * Drives one thread's events from a single epoll descriptor that holds an eventfd for wake-ups and
 * the watched sockets. Posts from any thread enter a mutex-guarded queue in the shared inbox and
 * then signal the eventfd; timers and watches have no lock and belong to the owner thread.
 * ProcessEvents waits for a first sign of work and hands over to DispatchPending, which runs
 * socket callbacks, then queued entries, then due timers. RunUntil repeats this until its
 * condition holds, a quit request is consumed or time runs out. Queue and timers keep raw target
 * pointers, so a target must be unregistered before it dies.
 */
#include "platform/MessageLoop.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <deque>
#include <map>
#include <mutex>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

struct Entry
{
    t_postedMessage message{};
    std::function<void()> task; // set for tasks; message.target is then null
};

} // namespace

// The part of a loop other threads may touch; shared with the posters so that a post after the
// loop is gone fails cleanly.
class CMessageLoopInbox
{
public:
    explicit CMessageLoopInbox(int wakeFd) : m_wakeFd(wakeFd) {}
    // The wake descriptor lives as long as any poster, so a late post never writes into a
    // descriptor number that was reused.
    ~CMessageLoopInbox() { ::close(m_wakeFd); }
    // A copy would close the same descriptor a second time.
    CMessageLoopInbox(const CMessageLoopInbox&) = delete;
    CMessageLoopInbox& operator=(const CMessageLoopInbox&) = delete;

    // The wake is written after the lock is released, so the woken thread does not run straight
    // into a held mutex. False means the loop has closed and the entry was dropped.
    bool Push(Entry entry)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_closed) {
                return false;
            }
            m_queue.push_back(std::move(entry));
        }
        Wake();
        return true;
    }

    void Wake() const
    {
        std::uint64_t one = 1;
        // The counter only signals; a full counter already wakes the loop.
        [[maybe_unused]] ssize_t n = ::write(m_wakeFd, &one, sizeof one);
    }

    // Flag and queue change under one lock, so no Push can add an entry after the clear.
    void Close()
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        m_queue.clear();
    }

    mutable std::mutex m_mutex;
    std::deque<Entry> m_queue;
    bool m_closed = false;
    int m_wakeFd;
    // Quit calls not yet consumed. Each ends one RunUntil, so two calls end two nested loops.
    std::atomic<int> m_quitRequests{0};
};

// A null target is refused because DispatchPending calls through the target of every entry that
// has no task.
bool CMessagePoster::PostMessage(IMessageTarget* target, unsigned msg, std::uintptr_t wparam,
                                 std::intptr_t lparam) const
{
    if (!m_inbox || !target) {
        return false;
    }
    return m_inbox->Push(Entry{{target, msg, wparam, lparam}, {}});
}

// An empty task is refused: DispatchPending would take it for a message and call its null target.
bool CMessagePoster::PostTask(std::function<void()> task) const
{
    if (!m_inbox || !task) {
        return false;
    }
    return m_inbox->Push(Entry{{nullptr, 0, 0, 0}, std::move(task)});
}

struct CMessageLoop::Impl
{
    struct Timer
    {
        Clock::duration period;
        Clock::time_point due;
    };
    struct Watch
    {
        std::uint32_t events = 0;
        // Whether we believe the descriptor is registered with epoll; decides between adding and
        // modifying.
        bool inEpoll = false;
        std::function<void(std::uint32_t)> onReady;
    };

    int epollFd = -1;
    // Closed by the inbox, not by the loop, because posters may outlive the loop.
    int wakeFd = -1;
    std::shared_ptr<CMessageLoopInbox> inbox;
    std::map<std::pair<IMessageTarget*, unsigned>, Timer> timers;
    std::map<int, Watch> watches;
    std::function<Clock::time_point()> clock;
};

CMessageLoop& CMessageLoop::ForThread()
{
    // Plain new, because make_unique cannot reach the private constructor.
    thread_local std::unique_ptr<CMessageLoop> loop(new CMessageLoop());
    return *loop;
}

CMessageLoop::CMessageLoop() : m(std::make_unique<Impl>())
{
    m->epollFd = ::epoll_create1(EPOLL_CLOEXEC);
    // Non-blocking, so neither a write to a full counter nor a read of an empty one can stall a
    // thread.
    m->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = m->wakeFd;
    ::epoll_ctl(m->epollFd, EPOLL_CTL_ADD, m->wakeFd, &ev);
    m->inbox = std::make_shared<CMessageLoopInbox>(m->wakeFd);
}

CMessageLoop::~CMessageLoop()
{
    m->inbox->Close();
    ::close(m->epollFd);
}

bool CMessageLoop::PostMessage(IMessageTarget* target, unsigned msg, std::uintptr_t wparam,
                               std::intptr_t lparam)
{
    return Poster().PostMessage(target, msg, wparam, lparam);
}

bool CMessageLoop::PostTask(std::function<void()> task)
{
    return Poster().PostTask(std::move(task));
}

CMessagePoster CMessageLoop::Poster() const
{
    return CMessagePoster(m->inbox);
}

// Tasks carry a null target, so a purge for a real target leaves them queued.
void CMessageLoop::PurgeMessages(IMessageTarget* target, unsigned msg)
{
    std::lock_guard lock(m->inbox->m_mutex);
    auto& q = m->inbox->m_queue;
    q.erase(
        std::remove_if(q.begin(), q.end(),
                       [&](const Entry& e) { return e.message.target == target && e.message.msg == msg; }),
        q.end());
}

// The predicate runs with the inbox mutex held and must not post to or query this loop, as the
// mutex is not recursive. Messages come back in queue order.
std::vector<t_postedMessage>
CMessageLoop::TakeMessages(IMessageTarget* target, unsigned msg,
                           const std::function<bool(const t_postedMessage&)>& matches)
{
    std::vector<t_postedMessage> taken;
    std::lock_guard lock(m->inbox->m_mutex);
    auto& q = m->inbox->m_queue;
    for (auto it = q.begin(); it != q.end();) {
        if (it->message.target == target && it->message.msg == msg && matches(it->message)) {
            taken.push_back(it->message);
            it = q.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

bool CMessageLoop::HasMessage(IMessageTarget* target, unsigned msg) const
{
    std::lock_guard lock(m->inbox->m_mutex);
    const auto& q = m->inbox->m_queue;
    return std::any_of(q.begin(), q.end(),
                       [&](const Entry& e) { return e.message.target == target && e.message.msg == msg; });
}

// Works from inside a handler too: DispatchPending takes entries one by one and looks each timer
// up again before its tick.
void CMessageLoop::UnregisterTarget(IMessageTarget* target)
{
    {
        std::lock_guard lock(m->inbox->m_mutex);
        auto& q = m->inbox->m_queue;
        q.erase(
            std::remove_if(q.begin(), q.end(), [&](const Entry& e) { return e.message.target == target; }),
            q.end());
    }
    for (auto it = m->timers.begin(); it != m->timers.end();) {
        it = it->first.first == target ? m->timers.erase(it) : std::next(it);
    }
}

// The first tick comes one full period from now. With ms = 0 the timer is due at every dispatch.
void CMessageLoop::SetTimer(IMessageTarget* target, unsigned id, unsigned ms)
{
    auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::milliseconds(ms));
    m->timers[{target, id}] = Impl::Timer{period, Now() + period};
}

bool CMessageLoop::KillTimer(IMessageTarget* target, unsigned id)
{
    return m->timers.erase({target, id}) > 0;
}

int CMessageLoop::MillisecondsToNextTimer() const
{
    if (m->timers.empty()) {
        return -1;
    }
    Clock::time_point next = Clock::time_point::max();
    for (const auto& [key, timer] : m->timers) {
        next = std::min(next, timer.due);
    }
    auto now = Now();
    if (next <= now) {
        return 0;
    }
    // Round up so a host timer never fires just before the deadline.
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(next - now).count();
    // Capped at one day so the count fits an int; a waiter that wakes early just asks again.
    return static_cast<int>(std::min<long long>(ms, 24LL * 3600 * 1000));
}

void CMessageLoop::SetClockForTesting(std::function<Clock::time_point()> clock)
{
    m->clock = std::move(clock);
}

CMessageLoop::Clock::time_point CMessageLoop::Now() const
{
    return m->clock ? m->clock() : Clock::now();
}

int CMessageLoop::PollFd() const
{
    return m->epollFd;
}

int CMessageLoop::DispatchPending()
{
    // Socket readiness first, so its notices queue behind what was posted before.
    epoll_event events[64];
    // Takes up to 64 descriptors per call. Epoll is level-triggered here, so the rest are still
    // ready next time.
    int n = ::epoll_wait(m->epollFd, events, 64, 0);
    for (int i = 0; i < n; ++i) {
        int fd = events[i].data.fd;
        if (fd == m->wakeFd) {
            // One read resets the counter however many wakes it holds, and the descriptor is quiet
            // until the next Wake.
            std::uint64_t count;
            [[maybe_unused]] ssize_t r = ::read(m->wakeFd, &count, sizeof count);
            continue;
        }
        auto it = m->watches.find(fd);
        // An earlier callback in this batch may have removed the watch or left it without a
        // callback.
        if (it == m->watches.end() || !it->second.onReady) {
            continue;
        }
        auto onReady = it->second.onReady; // the callback may change the watch
        onReady(events[i].events);
    }

    int delivered = 0;
    // Counted after the socket callbacks, so notices they post go out in this call. With 3 entries
    // queued and the first handler posting a fourth, this pass delivers 3 and the fourth waits; a
    // handler that reposts itself cannot hold the loop.
    std::size_t budget;
    {
        std::lock_guard lock(m->inbox->m_mutex);
        budget = m->inbox->m_queue.size();
    }
    // One at a time: a handler may purge queued messages or run a nested loop.
    for (std::size_t i = 0; i < budget; ++i) {
        // The entry leaves the queue and the lock is released before its handler runs, so the
        // handler may post freely.
        Entry entry;
        {
            std::lock_guard lock(m->inbox->m_mutex);
            if (m->inbox->m_queue.empty()) {
                break;
            }
            entry = std::move(m->inbox->m_queue.front());
            m->inbox->m_queue.pop_front();
        }
        ++delivered;
        if (entry.task) {
            entry.task();
        } else {
            entry.message.target->OnMessage(entry.message.msg, entry.message.wparam, entry.message.lparam);
        }
    }

    auto now = Now();
    // Keys are collected first because a handler may set or kill timers, which would upset a walk
    // over the map.
    std::vector<std::pair<IMessageTarget*, unsigned>> due;
    for (const auto& [key, timer] : m->timers) {
        if (timer.due <= now) {
            due.push_back(key);
        }
    }
    for (const auto& key : due) {
        auto it = m->timers.find(key); // an earlier tick may have killed or reset it
        if (it == m->timers.end() || it->second.due > now) {
            continue;
        }
        // Counted from now, not from the missed deadline: a 100 ms timer served 350 ms late ticks
        // once and is next due in 100 ms. Set before the call, so the handler can still kill or
        // restart the timer.
        it->second.due = now + it->second.period;
        ++delivered;
        key.first->OnMessage(WM_TIMER, key.second, 0);
    }

    bool more;
    {
        std::lock_guard lock(m->inbox->m_mutex);
        more = !m->inbox->m_queue.empty();
    }
    // The wake counter was drained above, so leftover entries need a new signal to keep PollFd
    // readable.
    if (more) {
        m->inbox->Wake();
    }
    return delivered;
}

int CMessageLoop::ProcessEvents(int timeoutMs)
{
    int wait = timeoutMs;
    int timer = MillisecondsToNextTimer();
    // The shorter wait wins: a limit of 500 with a timer due in 120 waits 120, and so does a limit
    // of -1.
    if (timer >= 0 && (wait < 0 || timer < wait)) {
        wait = timer;
    }
    // The event fetched here serves only as a signal; DispatchPending polls again and gets it once
    // more.
    epoll_event ev;
    int r;
    do {
        r = ::epoll_wait(m->epollFd, &ev, 1, wait);
    } while (r < 0 && errno == EINTR);
    return DispatchPending();
}

bool CMessageLoop::RunUntil(const std::function<bool()>& done, int timeoutMs)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        // Takes exactly one quit request. A failed exchange reloads expected, so the inner loop
        // ends either with one request taken or with expected at 0. As done() is tested first, a
        // condition that already holds leaves the request for another loop.
        int expected = m->inbox->m_quitRequests.load();
        while (expected > 0 && !m->inbox->m_quitRequests.compare_exchange_weak(expected, expected - 1)) {
        }
        if (expected > 0) {
            break;
        }
        int remaining = -1;
        if (timeoutMs >= 0) {
            auto left =
                std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                break;
            }
            remaining = static_cast<int>(left.count());
        }
        ProcessEvents(remaining);
    }
    // Asked again, so a condition met just as time ran out still counts.
    return done();
}

void CMessageLoop::Run()
{
    RunUntil([] { return false; });
}

// Counted before the wake, so the woken loop finds the request. Without a running loop it stays
// and ends the next one whose condition does not hold yet.
void CMessageLoop::Quit()
{
    ++m->inbox->m_quitRequests;
    m->inbox->Wake();
}

void CMessageLoop::WatchDescriptor(int fd, std::uint32_t epollEvents,
                                   std::function<void(std::uint32_t)> onReady)
{
    Impl::Watch& w = m->watches[fd];
    w.onReady = std::move(onReady);
    w.events = epollEvents;
    // Epoll reports hang-ups and errors even for an empty mask, so no interest means taking the
    // descriptor out. The record stays for a later call.
    if (epollEvents == 0) {
        if (w.inEpoll) {
            ::epoll_ctl(m->epollFd, EPOLL_CTL_DEL, fd, nullptr);
            w.inEpoll = false;
        }
        return;
    }
    epoll_event ev{};
    ev.events = epollEvents;
    ev.data.fd = fd;
    // ENOENT means a modify found nothing registered, EEXIST that an add met an existing entry;
    // the opposite operation is then tried once.
    if (::epoll_ctl(m->epollFd, w.inEpoll ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, fd, &ev) == 0) {
        w.inEpoll = true;
    } else if (errno == ENOENT || errno == EEXIST) {
        // Our record was stale (descriptor closed behind our back and reused).
        w.inEpoll = ::epoll_ctl(m->epollFd, errno == ENOENT ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, fd, &ev) == 0;
    }
}

void CMessageLoop::UnwatchDescriptor(int fd)
{
    auto it = m->watches.find(fd);
    if (it == m->watches.end()) {
        return;
    }
    if (it->second.inEpoll) {
        ::epoll_ctl(m->epollFd, EPOLL_CTL_DEL, fd, nullptr);
    }
    // A callback may unwatch its own descriptor: DispatchPending runs a copy, so the running
    // function survives the erase.
    m->watches.erase(it);
}
