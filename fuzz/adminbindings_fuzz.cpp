// The admin interface page's text rules on arbitrary setting texts: the binding list comes out
// as "*" or distinct canonical addresses (never 127.0.0.1) and normalising it again changes
// nothing; a reported bad address entry is a piece of the list without white space.
#include "settings/AdminInterfaceSettings.h"
#include "settings/PasvSettings.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <set>
#include <string>

namespace {

void checkBindings(const std::string& text)
{
    const std::string stored = NormaliseAdminBindings(text);
    if (NormaliseAdminBindings(stored) != stored) {
        std::abort();
    }
    if (stored == "*" || stored.empty()) {
        return;
    }
    std::set<std::string> seen;
    std::size_t pos = 0;
    while (pos <= stored.size()) {
        const std::size_t end = std::min(stored.find(' ', pos), stored.size());
        const std::string address = stored.substr(pos, end - pos);
        in_addr parsed{};
        if (address.empty() || address == "127.0.0.1" || inet_pton(AF_INET, address.c_str(), &parsed) != 1 ||
            !seen.insert(address).second) {
            std::abort();
        }
        pos = end + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkBindings(text);

    if (const auto bad = FirstInvalidAdminAddress(text)) {
        if (bad->empty() || text.find(*bad) == std::string::npos ||
            bad->find_first_of(" \t\r\n") != std::string::npos) {
            std::abort();
        }
    }
    (void)IsValidPasvUrl(text);
    return 0;
}
