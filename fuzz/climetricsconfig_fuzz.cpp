// The metrics' configuration file on any bytes: a fault names a line of the file, and every
// server it reads is well formed and, written out again, reads back the same.
#include "MetricsConfig.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Gives the configuration key that selects each kind of password source. The switch has no
// default, so compilers that warn about unhandled enumerators can point out a new kind; a value
// outside the enumeration aborts.
const char* KeyOf(PasswordSourceKind kind)
{
    switch (kind) {
    case PasswordSourceKind::Credential:
        return "password-credential";
    case PasswordSourceKind::File:
        return "password-file";
    case PasswordSourceKind::Environment:
        return "password-env";
    }
    std::abort();
}

// Writes one section per server, for example "[a]", "address = h", "port = 1", "password-file =
// p". Values go in without quoting or escaping, so the round trip holds only if the parser accepts
// them bare.
std::string Written(const std::vector<t_metricsserver>& servers)
{
    std::string text;
    for (const t_metricsserver& server : servers) {
        text += "[" + server.name + "]\naddress = " + server.address +
                "\nport = " + std::to_string(server.port) + "\n" + KeyOf(server.password.kind) + " = " +
                server.password.value + "\n";
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = ParseMetricsConfig(text);
    if (const auto* error = std::get_if<t_metricsconfigerror>(&parsed)) {
        const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
        if (error->message.empty() || error->line < 0 || error->line > lines) {
            std::abort();
        }
        return 0;
    }
    const auto& servers = std::get<std::vector<t_metricsserver>>(parsed);
    // A successful parse must yield at least one server, so a text that defines none has to come
    // back as an error.
    if (servers.empty() || servers.size() > kMaxMetricsServers) {
        std::abort();
    }
    for (const t_metricsserver& server : servers) {
        // A credential's value must not contain a slash, while a file's value may, as it can be a
        // path.
        if (server.name.empty() || server.name.size() > kMaxMetricsServerNameBytes || server.port < 1 ||
            server.port > 65535 || server.password.value.empty() ||
            (server.password.kind == PasswordSourceKind::Credential &&
             server.password.value.find('/') != std::string::npos)) {
            std::abort();
        }
        // The count includes the server itself, so exactly 1 means the name is unique. Comparing
        // all pairs stays cheap because the list is bounded above.
        if (std::count_if(servers.begin(), servers.end(), [&server](const t_metricsserver& other) {
                return other.name == server.name;
            }) != 1) {
            std::abort();
        }
    }
    // Compares the parsed servers, not the texts, so the input's own layout need not survive. The
    // holds_alternative test comes first because std::get would throw if the second parse had
    // failed.
    const auto again = ParseMetricsConfig(Written(servers));
    if (!std::holds_alternative<std::vector<t_metricsserver>>(again) ||
        std::get<std::vector<t_metricsserver>>(again) != servers) {
        std::abort();
    }
    return 0;
}
