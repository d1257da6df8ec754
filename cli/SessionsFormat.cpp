#include "SessionsFormat.h"

#include "TerminalText.h"
#include "TextForm.h"
#include "views/UsersListColumns.h"
#include "views/UsersListCtrl.h"

#include <algorithm>
#include <vector>

namespace {

std::string JsonSession(const t_connection& c, const CUsersListCtrl& users, int row)
{
    std::string out = "{\"id\":" + std::to_string(c.id) + ",\"account\":" + JsonString(c.account) +
                      ",\"address\":" + JsonString(c.address) + ",\"port\":" + std::to_string(c.port) +
                      ",\"file\":" + JsonString(c.physicalFile) +
                      ",\"logicalFile\":" + JsonString(c.logicalFile);
    out += ",\"offset\":" + std::to_string(c.currentOffset) + ",\"size\":" + std::to_string(c.totalSize) +
           ",\"speed\":" + std::to_string(c.speed);
    out += ",\"progress\":" + JsonString(users.CellText(row, kColumnProgress)) +
           ",\"speedText\":" + JsonString(users.CellText(row, kColumnSpeed)) + "}";
    return out;
}

// The width of a text on a terminal: CJK characters take two columns.
std::size_t DisplayWidth(const std::string& text)
{
    std::size_t width = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) == 0x80) {
            continue;
        }
        width += byte >= 0xE0 ? 2 : 1;
    }
    return width;
}

std::string TableOf(const CUsersListCtrl& users, bool visibleControls)
{
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> header;
    for (const t_userslistcolumn& column : kUsersListColumns) {
        header.emplace_back(column.header);
    }
    rows.push_back(header);
    for (int row = 0; row < users.RowCount(); ++row) {
        std::vector<std::string> cells;
        for (int column = 0; column < kColumnCount; ++column) {
            const std::string text = users.CellText(row, column);
            cells.push_back(visibleControls ? VisibleControls(text) : text);
        }
        rows.push_back(std::move(cells));
    }
    std::vector<std::size_t> widths(kColumnCount, 0);
    for (const auto& cells : rows) {
        for (int column = 0; column < kColumnCount; ++column) {
            widths[column] = std::max(widths[column], DisplayWidth(cells[column]));
        }
    }
    std::string out;
    for (const auto& cells : rows) {
        std::string line;
        for (int column = 0; column < kColumnCount; ++column) {
            const std::string pad(widths[column] - DisplayWidth(cells[column]), ' ');
            const bool last = column + 1 == kColumnCount;
            line += kUsersListColumns[column].alignRight ? pad + cells[column]
                                                         : cells[column] + (last ? "" : pad);
            if (!last) {
                line += "  ";
            }
        }
        out += line;
        out += '\n';
    }
    return out;
}

} // namespace

std::string SessionsTable(const CUsersListCtrl& users, bool visibleControls)
{
    return TableOf(users, visibleControls);
}

std::string SessionsJsonLines(const CUsersListCtrl& users)
{
    std::string out;
    for (int row = 0; row < users.RowCount(); ++row) {
        out += JsonSession(*users.ConnectionAt(row), users, row);
        out += '\n';
    }
    return out;
}
