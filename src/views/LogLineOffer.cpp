/*
 * Works out which menu actions apply to one log line by parsing its session and looking that id up
 * in the connection list. What the line itself names is filled in first, so the address can still
 * be copied when there is no list. A session that is gone gets the same note for show and ban, and
 * the ban note grows if another row has that address.
 */
#include "views/LogLineOffer.h"

#include "platform/Translate.h"
#include "views/LogHistory.h"
#include "views/UsersListCtrl.h"

#include <cstdio>

namespace {

std::string SessionGoneNote(std::int32_t id)
{
    char number[16];
    // Padding to six digits matches the log's own form, so id 8 reads 000008.
    std::snprintf(number, sizeof number, "%06d", static_cast<int>(id));
    return FillText(Translate("LogLineOffer", "会话 %1 已断开连接"), {number});
}

bool AddressListed(const CUsersListCtrl& list, const std::string& address)
{
    bool found = false;
    list.ForEachRow(
        [&](auto, const t_connection* connection) { found = found || connection->address == address; });
    return found;
}

} // namespace

t_loglineoffer LogLineOffer(std::string_view line, const CUsersListCtrl* list, bool connected)
{
    const t_logsession session = ParseLogSession(line);
    t_loglineoffer offer;
    offer.address = session.address;
    offer.session = session.id;
    offer.connected = connected;
    if (!session.id || session.address.empty() || list == nullptr) {
        return offer;
    }
    const t_connection* listed = list->ConnectionAt(list->RowOf(*session.id));
    // An ID the server gave again to another client is not the session of this line.
    offer.listed = listed != nullptr && listed->address == session.address;
    if (!offer.listed) {
        offer.showNote = SessionGoneNote(*session.id);
        offer.banNote = offer.showNote;
        if (AddressListed(*list, session.address)) {
            offer.banNote +=
                Translate("LogLineOffer", "。该地址的其他会话仍在连接: 请在用户列表中选择并禁止。");
        }
    } else if (!connected) {
        offer.banNote = Translate("LogLineOffer", "未连接到服务器");
    }
    return offer;
}
