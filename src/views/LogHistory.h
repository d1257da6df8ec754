#pragma once
// Every log line the window has shown, kept beyond the view's own 1000 lines up to a limit in
// lines and bytes, so that the log tools can find, filter and save more than is on screen.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct t_logentry
{
    std::uint64_t sequence = 0; // counts every line ever added, so it names a line for good
    int type = 0;               // the line type: 0 information, 1 error, server types 0-255
    std::string text;
};

// What a server line says about its session: "(000008) 12/20/26 09:23:26 - anna (198.51.100.2)> ...".
struct t_logsession
{
    std::optional<std::int32_t> id;
    std::string account; // as the server writes it, "(not logged in)" included
    std::string address;
};
t_logsession ParseLogSession(std::string_view text);

// The kinds of line the filter tells apart: the four the log colours, and every other type.
enum class LogKind { Information, Error, Navy, Green, Other };
LogKind KindOfType(int type);

struct t_logfilter
{
    bool kinds[5] = {true, true, true, true, true}; // by LogKind
    std::optional<std::int32_t> sessionId;
    std::string account; // whole name, any letter case; empty for any
    std::string address; // whole address; empty for any
    std::string text;    // a piece of the line, any letter case; empty for any

    bool IsEmpty() const;
    bool Matches(const t_logentry& entry) const;
};

// A piece of text in any ASCII letter case (the log's own texts are Chinese or ASCII).
bool ContainsNoCase(std::string_view text, std::string_view piece);

class CLogHistory
{
public:
    static constexpr std::size_t kDefaultMaxLines = 100000;
    static constexpr std::size_t kDefaultMaxBytes = 32u << 20;

    explicit CLogHistory(std::size_t maxLines = kDefaultMaxLines, std::size_t maxBytes = kDefaultMaxBytes);

    // Returns the line's sequence number.
    std::uint64_t Add(std::string text, int type);
    void Clear();
    // Forgets the lines older than `sequence`, or the newest line.
    void DropBefore(std::uint64_t sequence);
    void DropNewest();

    std::size_t Count() const { return m_entries.size(); }
    std::size_t Bytes() const { return m_bytes; }
    const std::deque<t_logentry>& Entries() const { return m_entries; }
    // Null when the line has gone out of the history.
    const t_logentry* Find(std::uint64_t sequence) const;

    // The next line after (or before) `from` that holds the piece and passes the filter; wraps
    // around once. `from` 0 starts at the first (or last) line.
    std::optional<std::uint64_t> Search(std::string_view piece, std::uint64_t from, bool forward,
                                        const t_logfilter& filter) const;

    std::vector<const t_logentry*> Filtered(const t_logfilter& filter) const;

private:
    std::size_t m_maxLines;
    std::size_t m_maxBytes;
    std::deque<t_logentry> m_entries;
    std::size_t m_bytes = 0;
    std::uint64_t m_next = 1;
};
