/*
 * Holds a fixed set of connection IDs and turns them into command payloads later. Both ways of
 * building it go through the constructor, which looks each row up in the list. Commands looks each
 * ID up again, so every captured session ends in either payloads or gone.
 */
#include "views/SessionSelection.h"

#include "platform/Translate.h"

#include <algorithm>
#include <cstdio>
#include <utility>

CSessionSelection::CSessionSelection(const CUsersListCtrl& list, std::vector<int> rows)
{
    // std::unique only removes equal neighbours, so the sort must come first.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : rows) {
        if (const t_connection* connection = list.ConnectionAt(row)) {
            m_ids.push_back(connection->id);
        }
    }
}

CSessionSelection CSessionSelection::OfSessions(const CUsersListCtrl& list,
                                                const std::vector<std::int32_t>& ids)
{
    std::vector<int> rows;
    for (std::int32_t id : ids) {
        rows.push_back(list.RowOf(id));
    }
    return CSessionSelection(list, std::move(rows));
}

CSessionSelection::t_commands CSessionSelection::Commands(const CUsersListCtrl& list,
                                                          UserControlOp operation) const
{
    t_commands commands;
    for (std::int32_t id : m_ids) {
        if (list.RowOf(id) < 0) {
            commands.gone.push_back(id);
            continue;
        }
        // Unsigned, so the shifts bring in no sign bits. The ID goes low byte first: 258 becomes
        // 2, 1, 0, 0.
        const auto raw = static_cast<std::uint32_t>(id);
        commands.payloads.push_back({static_cast<std::uint8_t>(operation), static_cast<std::uint8_t>(raw),
                                     static_cast<std::uint8_t>(raw >> 8),
                                     static_cast<std::uint8_t>(raw >> 16),
                                     static_cast<std::uint8_t>(raw >> 24)});
    }
    return commands;
}

std::string CSessionSelection::GoneLine(std::int32_t id)
{
    // The longest 32-bit value takes 11 characters and the terminator.
    char number[16];
    std::snprintf(number, sizeof number, "%06d", id);
    return FillText(Translate("SessionSelection", "用户 %1 已断开连接，已跳过。"), {number});
}
