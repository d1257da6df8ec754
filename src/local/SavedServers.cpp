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
    for (const tinyxml2::XMLElement* item = list->FirstChildElement(kServerElement);
         item != nullptr && servers.size() < kMaxSavedServers;
         item = item->NextSiblingElement(kServerElement)) {
        const char* address = item->Attribute("address");
        const char* port = item->Attribute("port");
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
        server.plainNoticeOff = item->Attribute("plainNotice", "off") != nullptr;
        if (const char* password = item->GetText()) {
            server.protectedPassword = password;
        }
        servers.push_back(std::move(server));
    }
    return servers;
}

void RememberServer(std::vector<t_savedserver>& servers, t_savedserver server)
{
    const auto same = [&server](const t_savedserver& saved) {
        return saved.address == server.address && saved.port == server.port && saved.ssh == server.ssh;
    };
    for (const t_savedserver& saved : servers) {
        server.plainNoticeOff = server.plainNoticeOff || (same(saved) && saved.plainNoticeOff);
    }
    std::erase_if(servers, [&server, &same](const t_savedserver& saved) {
        return (!server.name.empty() && saved.name == server.name) || same(saved);
    });
    servers.insert(servers.begin(), std::move(server));
    if (servers.size() > kMaxSavedServers) {
        servers.resize(kMaxSavedServers);
    }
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
    list->DeleteChildren();
    for (const t_savedserver& server : servers) {
        tinyxml2::XMLElement* item = doc.NewElement(kServerElement);
        item->SetAttribute("name", server.name.c_str());
        item->SetAttribute("address", server.address.c_str());
        item->SetAttribute("port", server.port);
        if (!server.ssh.empty()) {
            item->SetAttribute("ssh", server.ssh.c_str());
        }
        if (!server.sshIdentity.empty()) {
            item->SetAttribute("identity", server.sshIdentity.c_str());
        }
        if (server.plainNoticeOff) {
            item->SetAttribute("plainNotice", "off");
        }
        if (!server.protectedPassword.empty()) {
            item->SetText(server.protectedPassword.c_str());
        }
        list->InsertEndChild(item);
    }
    return true;
}
