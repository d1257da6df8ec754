#pragma once
// The configuration file of `quarrow-admin metrics`: the servers to watch and where each one's
// administration password comes from. A password never stands in the file itself.
//
//   # comment
//   [office]                      a server, named in the metrics' server label
//   address = 192.0.2.10          default 127.0.0.1
//   port = 14147                  default 14147
//   password-credential = office  one of: a systemd credential ($CREDENTIALS_DIRECTORY/office),
//   password-file = /path         the first line of a file,
//   password-env = VARIABLE       an environment variable

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

inline constexpr std::size_t kMaxMetricsConfigBytes = 64 * 1024;
inline constexpr std::size_t kMaxMetricsServers = 64;
inline constexpr std::size_t kMaxMetricsServerNameBytes = 64;

enum class PasswordSourceKind { Credential, File, Environment };

struct t_passwordsource
{
    PasswordSourceKind kind = PasswordSourceKind::File;
    std::string value; // the credential's name, the file's path or the variable's name

    bool operator==(const t_passwordsource&) const = default;
};

struct t_metricsserver
{
    std::string name;
    std::string address = "127.0.0.1";
    int port = 14147;
    t_passwordsource password;

    bool operator==(const t_metricsserver&) const = default;
};

struct t_metricsconfigerror
{
    int line = 0; // 0: the file as a whole
    std::string message;
};

// The servers in the file's order, or the first fault.
std::variant<std::vector<t_metricsserver>, t_metricsconfigerror> ParseMetricsConfig(std::string_view text);

// The password the source names (a credential in $CREDENTIALS_DIRECTORY, as systemd's
// LoadCredential= leaves it); nullopt with the reason in error.
std::optional<std::string> ReadMetricsPassword(const t_passwordsource& source, std::string& error);
