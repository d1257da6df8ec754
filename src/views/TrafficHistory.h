#pragma once
// Bytes per second received and sent over the last minutes, for the traffic graph: the byte
// counts the server reports are summed per second by the same one-second timer that computes
// the status bar's speeds.

#include <cstddef>
#include <cstdint>
#include <deque>

class CTrafficHistory
{
public:
    static constexpr std::size_t kDefaultSeconds = 300;

    explicit CTrafficHistory(std::size_t seconds = kDefaultSeconds) : m_seconds(seconds) {}

    // A transfer count from the server: direction 0 received, 1 sent.
    void Add(int direction, std::int64_t bytes);
    // The one-second timer: the second that ended goes into the history.
    void Tick();
    void Clear();

    struct t_second
    {
        std::int64_t received = 0;
        std::int64_t sent = 0;
    };
    // Oldest first, at most Seconds() entries.
    const std::deque<t_second>& History() const { return m_history; }
    std::size_t Seconds() const { return m_seconds; }
    // The largest value of either direction in the history, 0 when empty.
    std::int64_t Peak() const;

private:
    std::size_t m_seconds;
    std::deque<t_second> m_history;
    t_second m_current;
};
