/*
 * Converts the saved server list between its XML element and a vector, and edits that vector.
 * ReadSavedServers and WriteSavedServers are the two ends; RememberServer and SetStartOrder change
 * the list between them without touching the document. Passwords pass through in their stored
 * form. Position in the vector is meaningful: the newest entry is first, and entries are dropped
 * from the end.
 */
#include "local/SavedServers.h"

#include "local/OptionsDocument.h"

#include <algorithm>
#include <tinyxml2.h>

namespace {

constexpr char kServersElement[] = "Servers";
constexpr char kServerElement[] = "Server";

} // namespace

std::vector<t_savedserver> ReadSavedServers(const tinyxml2::XMLDocument& doc)
{
    std::vector<t_savedserver> servers;
    const tinyxml2::XMLElement* root = doc.FirstChildElement(kOptionsRootElement);
    const tinyxml2::XMLElement* list = root != nullptr ? root->FirstChildElement(kServersElement) : nullptr;
    if (list == nullptr) {
        return servers;
    }
    // The limit counts accepted entries, so skipped ones do not use up places.
    for (const tinyxml2::XMLElement* item = list->FirstChildElement(kServerElement);
         item != nullptr && servers.size() < kMaxSavedServers;
         item = item->NextSiblingElement(kServerElement)) {
        const char* address = item->Attribute("address");
        const char* port = item->Attribute("port");
        // A missing port becomes 0 and is rejected by the range check below.
        const std::int64_t number = port != nullptr ? ParseLeadingInt64(port) : 0;
        if (address == nullptr || *address == '\0' || number < 1 || number > 65535) {
            continue;
        }
        t_savedserver server;
        server.address = address;
        server.port = static_cast<int>(number);
        if (const char* name = item->Attribute("name")) {
            server.name = name;
        }
        if (const char* ssh = item->Attribute("ssh")) {
            server.ssh = ssh;
        }
        if (const char* identity = item->Attribute("identity")) {
            server.sshIdentity = identity;
        }
        // Attribute with a second argument returns null unless the value is exactly "off".
        server.plainNoticeOff = item->Attribute("plainNotice", "off") != nullptr;
        if (const char* start = item->Attribute("start")) {
            const std::int64_t order = ParseLeadingInt64(start);
            // A place outside 1 to 20 reads as 0, so the server stays in the list but is not
            // opened at start.
            server.startOrder = order >= 1 && order <= static_cast<std::int64_t>(kMaxSavedServers)
                                    ? static_cast<int>(order)
                                    : 0;
        }
        if (const char* password = item->GetText()) {
            server.protectedPassword = password;
        }
        servers.push_back(std::move(server));
    }
    return servers;
}

// Name and identity are left out: two entries that differ only in those count as one server.
bool IsSameServer(const t_savedserver& a, const t_savedserver& b)
{
    return a.address == b.address && a.port == b.port && a.ssh == b.ssh;
}

void RememberServer(std::vector<t_savedserver>& servers, t_savedserver server)
{
    const auto same = [&server](const t_savedserver& saved) { return IsSameServer(saved, server); };
    // Collects what the replaced entries leave behind, so it must run before they are erased. The
    // notice choice is taken over only from the same server, not from one that merely shares the
    // name, since it was made for that address. For the start place the first replaced entry with
    // a nonzero one wins: replacing entries with places 0 and 3 gives 3.
    for (const t_savedserver& saved : servers) {
        const bool replaced = same(saved) || (!server.name.empty() && saved.name == server.name);
        server.plainNoticeOff = server.plainNoticeOff || (same(saved) && saved.plainNoticeOff);
        if (replaced && server.startOrder == 0) {
            server.startOrder = saved.startOrder;
        }
    }
    // An empty name matches by server only, otherwise one unnamed entry would push out all others.
    // Erasing comes before the insert, because the predicate reads `server`, which the insert
    // moves from.
    std::erase_if(servers, [&server, &same](const t_savedserver& saved) {
        return (!server.name.empty() && saved.name == server.name) || same(saved);
    });
    servers.insert(servers.begin(), std::move(server));
    // A 21st entry pushes out the last, which is the oldest.
    if (servers.size() > kMaxSavedServers) {
        servers.resize(kMaxSavedServers);
    }
}

bool SetStartOrder(std::vector<t_savedserver>& servers, const std::vector<t_savedserver>& inOrder)
{
    bool changed = false;
    for (t_savedserver& server : servers) {
        const auto found = std::find_if(inOrder.begin(), inOrder.end(), [&server](const t_savedserver& open) {
            return IsSameServer(open, server);
        });
        // With `inOrder` X, Y, a list Y, Z, X gets the places 2, 0, 1. If a server occurs twice in
        // `inOrder`, its first position counts.
        const int order = found == inOrder.end() ? 0 : static_cast<int>(found - inOrder.begin()) + 1;
        // Has to compare before the assignment below overwrites the old place.
        changed = changed || server.startOrder != order;
        server.startOrder = order;
    }
    return changed;
}

bool WriteSavedServers(tinyxml2::XMLDocument& doc, const std::vector<t_savedserver>& servers)
{
    tinyxml2::XMLElement* root = doc.FirstChildElement(kOptionsRootElement);
    if (root == nullptr) {
        return false;
    }
    tinyxml2::XMLElement* list = root->FirstChildElement(kServersElement);
    if (list == nullptr) {
        list = doc.NewElement(kServersElement);
        root->InsertEndChild(list);
    }
    // An existing element is emptied and filled again, so it keeps its position under the root;
    // everything inside it is rebuilt from the list.
    list->DeleteChildren();
    for (const t_savedserver& server : servers) {
        tinyxml2::XMLElement* item = doc.NewElement(kServerElement);
        item->SetAttribute("name", server.name.c_str());
        item->SetAttribute("address", server.address.c_str());
        item->SetAttribute("port", server.port);
        // Optional attributes are written only when they differ from their defaults;
        // ReadSavedServers restores the defaults when they are absent.
        if (!server.ssh.empty()) {
            item->SetAttribute("ssh", server.ssh.c_str());
        }
        if (!server.sshIdentity.empty()) {
            item->SetAttribute("identity", server.sshIdentity.c_str());
        }
        if (server.plainNoticeOff) {
            item->SetAttribute("plainNotice", "off");
        }
        if (server.startOrder > 0) {
            item->SetAttribute("start", server.startOrder);
        }
        if (!server.protectedPassword.empty()) {
            item->SetText(server.protectedPassword.c_str());
        }
        list->InsertEndChild(item);
    }
    return true;
}
