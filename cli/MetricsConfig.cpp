/*
 * Parses the metrics configuration, a text of [name] headers each followed by key = value lines,
 * into a list of servers, or into the first error with its line number. The reader works line by
 * line and keeps one server open; the next header or the end of the text closes it and checks that
 * it has a password source. Parsing records just where a password is to be found.
 * ReadMetricsPassword fetches it later, from a credential, a file or the environment.
 */
#include "MetricsConfig.h"

#include "CliText.h"
#include "PasswordInput.h"
#include "platform/TextConv.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace {

using Result = std::variant<std::vector<t_metricsserver>, t_metricsconfigerror>;

// Cuts spaces and tabs at both ends and keeps those within: "  a b " has its first character at 2
// and its last at 4, giving "a b". The result is a view into the caller's text.
std::string_view Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool HasControlCharacter(std::string_view text)
{
    // The cast matters where char is signed: the bytes of a UTF-8 character above 0x7F would be
    // negative and pass for control characters.
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// Letters, digits and underscores in ASCII, not starting with a digit. The ranges are written out
// so that the locale has no say.
bool IsVariableName(std::string_view name)
{
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// A credential is a file name in the credentials folder, never a path out of it.
bool IsCredentialName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           !HasControlCharacter(name);
}

std::optional<int> ReadPort(std::string_view text)
{
    int port = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    // The number must use up the whole text: "80x" stops at the x and is refused, as is "70000"
    // for its range. The empty text yields an error from from_chars.
    if (error != std::errc() || end != text.data() + text.size() || port < 1 || port > 65535) {
        return std::nullopt;
    }
    return port;
}

// Holds the state of one pass over the text. The result is moved out at the end and the counters
// are not reset, so a reader serves for one text.
class CConfigReader
{
public:
    Result Read(std::string_view text)
    {
        if (text.size() > kMaxMetricsConfigBytes) {
            return t_metricsconfigerror{
                0, CliText("文件过大，超过 %1 KB", {std::to_string(kMaxMetricsConfigBytes / 1024)})};
        }
        if (!IsValidUtf8(text)) {
            return t_metricsconfigerror{0, CliText("文件不是 UTF-8 文本")};
        }
        while (!text.empty()) {
            ++m_line;
            const auto end = text.find('\n');
            std::string_view line = text.substr(0, end);
            // Without a newline the rest of the text is the last line, and emptying the view ends
            // the loop. A newline at the very end does not add another, empty line.
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
            // Accepts files with CRLF line ends; Trim would leave the carriage return in place,
            // and it would then count as a control character.
            if (!line.empty() && line.back() == '\r') {
                line.remove_suffix(1);
            }
            if (auto failure = ReadLine(Trim(line))) {
                return *failure;
            }
        }
        // The last server has no header after it to close it, so it is checked and stored here.
        if (auto failure = FinishServer()) {
            return *failure;
        }
        // Reached by a file that is empty or holds nothing but comments and blank lines.
        if (m_servers.empty()) {
            return t_metricsconfigerror{0, CliText("没有服务器: 每个服务器以一行 [名称] 开始")};
        }
        return std::move(m_servers);
    }

private:
    std::optional<t_metricsconfigerror> Fail(std::string message) const
    {
        return t_metricsconfigerror{m_line, std::move(message)};
    }

    std::optional<t_metricsconfigerror> ReadLine(std::string_view line)
    {
        // A comment must begin its line. A # or ; further on belongs to the value, so
        // "password-file = /a#b" names the file /a#b.
        if (line.empty() || line[0] == '#' || line[0] == ';') {
            return std::nullopt;
        }
        if (line[0] == '[') {
            return StartServer(line);
        }
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            return Fail(CliText("应为 [名称] 或 键 = 值"));
        }
        if (!m_current) {
            return Fail(CliText("键 = 值 之前缺少 [名称]"));
        }
        // Splits at the first equals sign, so a value may contain more of them: "password-file =
        // /a=b" gives "/a=b".
        return SetValue(Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)));
    }

    std::optional<t_metricsconfigerror> StartServer(std::string_view line)
    {
        // This also refuses a lone "[", whose last character is the bracket itself, so the line
        // has at least two characters when the name is cut out below.
        if (line.back() != ']') {
            return Fail(CliText("服务器名称缺少 ]"));
        }
        // The server before is closed first, so that the duplicate and count checks below see it
        // in m_servers.
        if (auto failure = FinishServer()) {
            return failure;
        }
        const std::string_view name = Trim(line.substr(1, line.size() - 2));
        if (name.empty() || name.size() > kMaxMetricsServerNameBytes || HasControlCharacter(name)) {
            return Fail(CliText("服务器名称须为 1 - %1 字节，不含控制字符",
                                {std::to_string(kMaxMetricsServerNameBytes)}));
        }
        if (std::any_of(m_servers.begin(), m_servers.end(),
                        [name](const t_metricsserver& server) { return server.name == name; })) {
            return Fail(CliText("服务器名称重复: %1", {name}));
        }
        // Counts the servers already stored: with the list at its maximum, one more header is
        // refused, while the last permitted one still passes.
        if (m_servers.size() >= kMaxMetricsServers) {
            return Fail(CliText("服务器过多，最多 %1 个", {std::to_string(kMaxMetricsServers)}));
        }
        m_current = t_metricsserver{};
        m_current->name = name;
        m_currentLine = m_line;
        // Keys may repeat from one server to the next, though not within one.
        m_keys.clear();
        return std::nullopt;
    }

    std::optional<t_metricsconfigerror> SetValue(std::string_view key, std::string_view value)
    {
        // Tested before the other checks, so a password in the file gets this explanation even
        // when its value is empty. The message does not repeat the value.
        if (key == "password") {
            return Fail(
                CliText("密码不能写在配置文件中: 请用 password-credential、password-file 或 password-env"));
        }
        if (std::find(m_keys.begin(), m_keys.end(), key) != m_keys.end()) {
            return Fail(CliText("键重复: %1", {key}));
        }
        const bool isPasswordKey =
            key == "password-credential" || key == "password-file" || key == "password-env";
        // Catches two different password keys in one server; the same key given twice is already
        // caught above as a repeated key.
        if (isPasswordKey && m_hasPassword) {
            return Fail(CliText("每个服务器只能有一个 password-credential、password-file 或 password-env"));
        }
        if (value.empty()) {
            return Fail(CliText("%1 的值为空", {key}));
        }
        if (key == "address") {
            if (HasControlCharacter(value) || value.find_first_of(" \t") != std::string_view::npos) {
                return Fail(CliText("address 无效: %1", {value}));
            }
            m_current->address = value;
        } else if (key == "port") {
            const std::optional<int> port = ReadPort(value);
            if (!port) {
                return Fail(CliText("port 必须在 1 - 65535 之间: %1", {value}));
            }
            m_current->port = *port;
        } else if (key == "password-credential") {
            if (!IsCredentialName(value)) {
                return Fail(CliText("password-credential 须为凭据的名称 (不含 /): %1", {value}));
            }
            m_current->password = {PasswordSourceKind::Credential, std::string(value)};
        } else if (key == "password-file") {
            if (HasControlCharacter(value)) {
                return Fail(CliText("password-file 无效"));
            }
            m_current->password = {PasswordSourceKind::File, std::string(value)};
        } else if (key == "password-env") {
            if (!IsVariableName(value)) {
                return Fail(CliText("password-env 须为环境变量的名称: %1", {value}));
            }
            m_current->password = {PasswordSourceKind::Environment, std::string(value)};
        } else {
            return Fail(CliText("未知的键 %1", {key}));
        }
        // Key and flag are noted once the value has been accepted. The order matters: set earlier,
        // the flag would make the first password key refuse itself.
        m_hasPassword = m_hasPassword || isPasswordKey;
        m_keys.emplace_back(key);
        return std::nullopt;
    }

    // Moves the open server into the list, or does nothing when none is open, as at the first
    // header. The address and port need not be given: the entry then keeps the defaults of
    // t_metricsserver.
    std::optional<t_metricsconfigerror> FinishServer()
    {
        if (!m_current) {
            return std::nullopt;
        }
        if (!m_hasPassword) {
            return t_metricsconfigerror{
                m_currentLine, CliText("服务器 %1 缺少 password-credential、password-file 或 password-env",
                                       {m_current->name})};
        }
        m_servers.push_back(std::move(*m_current));
        // The moved-from value would still count as an open server, so it is cleared together with
        // the password flag. m_keys is cleared when the next server starts.
        m_current.reset();
        m_hasPassword = false;
        return std::nullopt;
    }

    std::vector<t_metricsserver> m_servers;
    // The server whose lines are being read; empty before the first header, which is how a key
    // without a server is noticed.
    std::optional<t_metricsserver> m_current;
    std::vector<std::string> m_keys;
    bool m_hasPassword = false;
    // Counts from 1 once reading has begun and includes blank lines and comments, so it matches
    // what an editor shows.
    int m_line = 0;
    int m_currentLine = 0;
};

} // namespace

Result ParseMetricsConfig(std::string_view text)
{
    return CConfigReader().Read(text);
}

// Returns the password, or nullopt with a reason that names the credential or variable looked for.
// The source is expected to have passed the checks of the parser, as the names are used here
// without another look.
std::optional<std::string> ReadMetricsPassword(const t_passwordsource& source, std::string& error)
{
    switch (source.kind) {
    case PasswordSourceKind::Credential: {
        const char* folder = std::getenv("CREDENTIALS_DIRECTORY");
        // An empty variable counts as unset; otherwise the path below would begin at the root
        // folder.
        if (folder == nullptr || *folder == '\0') {
            error = CliText("凭据 %1: 没有设置 CREDENTIALS_DIRECTORY (由 systemd 的 LoadCredential= 设置)",
                            {source.value});
            return std::nullopt;
        }
        // The parser admits no slash and neither "." nor ".." in a credential name, so the joined
        // path stays directly inside the folder.
        return ReadPasswordFile(std::string(folder) + "/" + source.value, error);
    }
    case PasswordSourceKind::File:
        return ReadPasswordFile(source.value, error);
    case PasswordSourceKind::Environment:
        // A variable that is set but empty yields an empty password; just an unset one is an
        // error.
        if (const char* value = std::getenv(source.value.c_str())) {
            return std::string(value);
        }
        error = CliText("没有设置环境变量 %1", {source.value});
        return std::nullopt;
    }
    return std::nullopt;
}
