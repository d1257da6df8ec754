// The saved server list of the interface settings file (the servers a window opens at start among
// them): any bytes read without harm; the list read survives being written and read again, and
// the places at start the window writes come back as it wrote them.
#include "local/OptionsDocument.h"
#include "local/SavedServers.h"

#include <cstdint>
#include <cstdlib>
#include <tinyxml2.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tinyxml2::XMLDocument doc;
    if (doc.Parse(reinterpret_cast<const char*>(data), size) != tinyxml2::XML_SUCCESS) {
        return 0;
    }
    std::vector<t_savedserver> servers = ReadSavedServers(doc);
    if (servers.size() > kMaxSavedServers) {
        std::abort();
    }
    for (const t_savedserver& server : servers) {
        if (server.startOrder < 0 || server.startOrder > static_cast<int>(kMaxSavedServers)) {
            std::abort();
        }
    }
    // The window's end: the servers of odd places open, in reverse order.
    std::vector<t_savedserver> open;
    for (std::size_t i = servers.size(); i-- > 0;) {
        if (i % 2 == 1) {
            open.push_back(servers[i]);
        }
    }
    SetStartOrder(servers, open);
    if (!WriteSavedServers(doc, servers)) {
        return 0;
    }
    // As the settings are saved: a document that would not read back is not written at all.
    const auto printed = PrintOptionsDocument(doc);
    if (!printed) {
        return 0;
    }
    tinyxml2::XMLDocument again;
    if (again.Parse(printed->data(), printed->size()) != tinyxml2::XML_SUCCESS) {
        std::abort();
    }
    const std::vector<t_savedserver> reread = ReadSavedServers(again);
    if (reread.size() != servers.size()) {
        std::abort();
    }
    for (std::size_t i = 0; i < servers.size(); ++i) {
        if (reread[i].startOrder != servers[i].startOrder || reread[i].port != servers[i].port) {
            std::abort();
        }
    }
    return 0;
}
