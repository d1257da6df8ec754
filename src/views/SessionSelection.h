#pragma once
// The sessions a kick or a ban names, captured by connection ID when the command starts. The
// list keeps changing while the administrator answers the question, so rows read before it
// would name other sessions after it.

#include "views/UsersListCtrl.h"

#include <cstdint>
#include <vector>

class CSessionSelection
{
public:
    // The IDs of the listed rows among `rows`, in ascending row order.
    CSessionSelection(const CUsersListCtrl& list, std::vector<int> rows);
    // The listed sessions among `ids`, in ascending row order.
    static CSessionSelection OfSessions(const CUsersListCtrl& list, const std::vector<std::int32_t>& ids);

    bool empty() const { return m_ids.empty(); }
    const std::vector<std::int32_t>& Ids() const { return m_ids; }

    struct t_commands
    {
        std::vector<t_usercontrolcommand> payloads; // command 3, one per session still listed
        std::vector<std::int32_t> gone;             // captured sessions that have left since
    };
    // Operation 2 kicks, 3 bans; checked against the list as it is now.
    t_commands Commands(const CUsersListCtrl& list, UserControlOp operation) const;

    // The log line for a captured session that left before the command went out.
    static std::string GoneLine(std::int32_t id);

private:
    std::vector<std::int32_t> m_ids;
};
