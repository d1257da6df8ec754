/*
 * Turns the rows of a CUsersListCtrl into text in two ways: a padded table returned as one string,
 * or JSON lines written to a stream. Both take progress, speed and time left from SnapshotOf, so
 * the two forms agree on the same session. The table collects its rows before it prints the first
 * line, because a column's width depends on all of them. The JSON writer holds just one batch of
 * session pointers and one block of text at a time.
 */
#include "SessionsFormat.h"

#include "TerminalText.h"
#include "TextForm.h"
#include "platform/Translate.h"
#include "views/SessionSnapshot.h"
#include "views/UsersListCtrl.h"
#include "views/UsersViewColumns.h"

#include <algorithm>
#include <charconv>
#include <ostream>
#include <vector>

namespace {

constexpr std::size_t kJsonBlockBytes = 64 * 1024;

// The longest value, -9223372036854775808, has 20 characters, so the 24 bytes suffice and ec needs
// no check. to_chars writes no terminator, so its end pointer must bound the append.
void AppendNumber(std::string& out, std::int64_t value)
{
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, end);
}

// The name carries its own punctuation, such as the leading comma and the colon, and is copied
// unescaped; the text alone goes through AppendJsonString.
void AppendField(std::string& out, std::string_view name, std::string_view text)
{
    out += name;
    AppendJsonString(out, text);
}

// An empty optional becomes null, so a reader can tell a missing value from a real 0.
void AppendField(std::string& out, std::string_view name, std::optional<std::int64_t> value)
{
    out += name;
    if (value) {
        AppendNumber(out, *value);
    } else {
        out += "null";
    }
}

// The order of the fields matters: the id's name opens the object and the later names start with a
// comma, so a field placed before the id would break the JSON.
void AppendJsonSession(std::string& out, const t_connection& c)
{
    const t_sessionsnapshot snapshot = SnapshotOf(c);
    AppendField(out, "{\"id\":", std::int64_t{c.id});
    AppendField(out, ",\"account\":", c.account);
    AppendField(out, ",\"address\":", c.address);
    AppendField(out, ",\"port\":", std::int64_t{c.port});
    AppendField(out, ",\"mode\":", std::int64_t{c.transferMode});
    AppendField(out, ",\"file\":", c.physicalFile);
    AppendField(out, ",\"logicalFile\":", c.logicalFile);
    AppendField(out, ",\"offset\":", c.currentOffset);
    // A negative total is written as null: -1 gives null, while 0 stays 0.
    AppendField(out, ",\"size\":", c.totalSize < 0 ? std::nullopt : std::optional<std::int64_t>(c.totalSize));
    AppendField(out, ",\"progress\":", snapshot.progressText);
    AppendField(out,
                ",\"speed\":", snapshot.speed ? std::optional<std::int64_t>(*snapshot.speed) : std::nullopt);
    AppendField(out, ",\"speedText\":", snapshot.speedText);
    AppendField(out, ",\"timeLeft\":",
                snapshot.secondsLeft < 0 ? std::nullopt : std::optional<std::int64_t>(snapshot.secondsLeft));
    AppendField(out, ",\"timeLeftText\":", snapshot.timeLeftText);
    out += "}\n";
}

// The width of a text on a terminal: CJK characters take two columns.
std::size_t DisplayWidth(const std::string& text)
{
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // UTF-8 continuation bytes (10xxxxxx) belong to a character already counted at its lead
        // byte.
        if ((byte & 0xC0) == 0x80) {
            continue;
        }
        // A lead byte from 0xE0 up starts a sequence of three or four bytes and counts as two
        // columns. So "a速" is four bytes long but measures 1 + 2 = 3.
        width += byte >= 0xE0 ? 2 : 1;
    }
    return width;
}

// The table's columns: the list's own, and the time left the window's list adds.
constexpr int kTableColumns = kColumnCount + 1;

// One snapshot serves the whole row, so its progress, speed and time left belong to the same
// moment. The row must exist, as the connection is dereferenced unchecked.
std::vector<std::string> CellsOf(const CUsersListCtrl& users, int row, bool visibleControls)
{
    const t_sessionsnapshot snapshot = SnapshotOf(*users.ConnectionAt(row));
    std::vector<std::string> cells;
    for (int column = 0; column < kTableColumns; ++column) {
        const std::string text = column == kColumnProgress   ? snapshot.progressText
                                 : column == kColumnSpeed    ? snapshot.speedText
                                 : column == kColumnTimeLeft ? snapshot.timeLeftText
                                                             : users.CellText(row, column);
        // Done before SessionsTable measures the cells, so the padding fits the text that is
        // printed.
        cells.push_back(visibleControls ? VisibleControls(text) : text);
    }
    return cells;
}

} // namespace

std::string SessionsTable(const CUsersListCtrl& users, bool visibleControls)
{
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> header;
    for (int column = 0; column < kTableColumns; ++column) {
        header.push_back(Translate("", kUsersViewColumns[column].list.header));
    }
    // The header is measured like any row, so no column is narrower than its title, and an empty
    // list still prints the header line.
    rows.push_back(header);
    for (int row = 0; row < users.RowCount(); ++row) {
        rows.push_back(CellsOf(users, row, visibleControls));
    }
    std::vector<std::size_t> widths(kTableColumns, 0);
    for (const auto& cells : rows) {
        for (int column = 0; column < kTableColumns; ++column) {
            widths[column] = std::max(widths[column], DisplayWidth(cells[column]));
        }
    }
    std::string out;
    for (const auto& cells : rows) {
        std::string line;
        for (int column = 0; column < kTableColumns; ++column) {
            // The subtraction cannot wrap, since the width is the maximum over these same cells.
            // In a column of width 6, "速度" measures 4 and gets two blanks.
            const std::string pad(widths[column] - DisplayWidth(cells[column]), ' ');
            const bool last = column + 1 == kTableColumns;
            line += kUsersViewColumns[column].list.alignRight ? pad + cells[column]
                                                              : cells[column] + (last ? "" : pad);
            if (!last) {
                line += "  ";
            }
        }
        // A row without a time left ends at its last text, not in blanks.
        line.erase(line.find_last_not_of(' ') + 1);
        out += line;
        out += '\n';
    }
    return out;
}

void WriteSessionsJsonLines(const CUsersListCtrl& users, std::ostream& out)
{
    // The sessions lie apart in memory and are read in the list's order: taken in batches whose
    // later sessions are fetched while the earlier ones are written.
    constexpr std::size_t kBatch = 256;
    constexpr std::size_t kAhead = 8;
    std::vector<const t_connection*> batch;
    batch.reserve(kBatch);
    std::string block;
    block.reserve(kJsonBlockBytes + 4096);
    const auto writeBatch = [&] {
        for (std::size_t i = 0; i < batch.size(); ++i) {
            // With a full batch, writing session 0 fetches session 8 and writing session 247
            // fetches session 255; the last eight have nothing left to fetch.
            if (i + kAhead < batch.size()) {
                const auto* ahead = reinterpret_cast<const char*>(batch[i + kAhead]);
                for (std::size_t line = 0; line < sizeof(t_connection); line += 64) {
                    __builtin_prefetch(ahead + line);
                }
            }
            AppendJsonSession(block, *batch[i]);
        }
        batch.clear();
        // Tested once per batch, so a block may pass kJsonBlockBytes before it is written.
        if (block.size() >= kJsonBlockBytes) {
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
            block.clear();
        }
    };
    users.ForEachRow([&](std::size_t, const t_connection* connection) {
        batch.push_back(connection);
        if (batch.size() == kBatch) {
            writeBatch();
        }
    });
    // Writes the sessions left over when the row count is no multiple of kBatch; the write after
    // it empties what is still in the block.
    writeBatch();
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
}
