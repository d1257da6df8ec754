/*
 * Connects the log's line menu to the connection list, reading the list and the connection state
 * anew for each line offered.
 */
#include "views/ui/LogLineLink.h"

#include "views/LogLineOffer.h"
#include "views/ui/StatusCtrl.h"
#include "views/ui/UsersPane.h"
#include "views/ui/UsersView.h"

void LinkLogLinesToUsers(CStatusCtrl& log, UsersPane& pane, CUsersView& view, std::function<bool()> connected)
{
    // The handlers keep references, so the pane and the view must live as long as the log can call
    // them.
    log.SetLineHandlers({
        [&view, connected = std::move(connected)](std::string_view line) {
            return LogLineOffer(line, &view.list(), connected());
        },
        [&pane](std::int32_t session) { pane.ShowSession(session); },
        [&view](std::int32_t session) { view.BanSession(session); },
    });
}
