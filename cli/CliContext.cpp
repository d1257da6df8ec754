/*
 * Gives commands one shared, lazily opened connection and turns failures into CliFailure with an
 * exit code. Client settles the address, then the password, then the optional SSH tunnel, and only
 * then logs on; later calls return the same client. Send and AwaitReply both go through Client, so
 * a command need not connect first. The free functions below look up saved servers, parse seconds
 * and raise the usage and operation failures.
 */
#include "CliContext.h"

#include "CliText.h"
#include "PasswordInput.h"
#include "SshConnection.h"
#include "TerminalText.h"
#include "local/OptionsLocation.h"
#include "local/OptionsPasswordCipher.h"
#include "local/SavedServerLogins.h"
#include "platform/Translate.h"
#include "protocol/MessageSize.h"
#include "ssh/UnencryptedNotice.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>

CCliContext::CCliContext(t_globaloptions options) : m_options(std::move(options)) {}

CCliContext::~CCliContext() = default;

t_serverlogin LookUpSavedServer(const std::string& name)
{
    COptionsPasswordCipher cipher(DefaultPasswordKeyFile());
    const std::vector<t_serverlogin> servers = ReadSavedServerLogins(DefaultOptionsFile(), cipher);
    if (const auto found = FindSavedServer(servers, name)) {
        return *found;
    }
    std::string names;
    for (const t_serverlogin& server : servers) {
        // Servers without a name cannot be chosen with --server, so they are left out; if none has
        // a name, the other message is used.
        if (!server.name.empty()) {
            names += (names.empty() ? "" : ", ") + server.name;
        }
    }
    FailUsage(names.empty() ? CliText("没有名为 \"%1\" 的已保存服务器 (%2 中没有已命名的服务器)",
                                      {name, DefaultOptionsFile().string()})
                            : CliText("没有名为 \"%1\" 的已保存服务器 (已保存: %2)", {name, names}));
}

CAdminClient& CCliContext::Client()
{
    if (m_client) {
        return *m_client;
    }
    std::string host = m_options.host;
    unsigned port = m_options.port;
    std::string ssh = m_options.ssh;
    std::string sshIdentity = m_options.sshIdentity;
    std::optional<std::string> savedPassword;
    if (!m_options.server.empty()) {
        const t_serverlogin saved = LookUpSavedServer(m_options.server);
        host = saved.address;
        port = static_cast<unsigned>(saved.port);
        // An empty saved password is passed on as no password rather than as an empty one.
        if (!saved.password.empty()) {
            savedPassword = saved.password;
        }
        // A server saved with its tunnel goes through it (unless --ssh names another).
        if (ssh.empty()) {
            // The identity is taken together with the tunnel: when --ssh is given, the saved
            // identity is ignored even if --ssh-identity is absent.
            ssh = saved.ssh;
            sshIdentity = saved.sshIdentity;
        }
    }
    std::string error;
    const std::optional<std::string> password =
        ObtainPassword(m_options.passwordFile, error, savedPassword, m_options.askPassword);
    if (!password) {
        throw CliFailure{kExitConnection, error};
    }
    std::string where = host + ":" + std::to_string(port);
    // Copied now because host and port are about to be replaced by the tunnel's local end, while
    // messages should still name the real server.
    const std::string adminPlace = where;
    if (!ssh.empty()) {
        m_tunnel = std::make_unique<CCliSshTunnel>();
        port = m_tunnel->Open(ssh, sshIdentity, host, port);
        host = "127.0.0.1";
        where = CliText("%1 (通过 SSH %2)", {adminPlace, ssh});
    } else if (!IsLoopbackHost(host) && !m_options.quiet) {
        std::cerr << "quarrow-admin: " << ForStderr(UnencryptedNoticeText(host)) << '\n';
    }
    m_client = std::make_unique<CAdminClient>();
    if (m_options.quiet) {
        m_client->SetStatusSink([](const std::string&, int) {});
    }
    if (!m_client->Connect(host, port, *password, m_options.timeoutMs)) {
        const std::string reason =
            m_client->LastError().empty() ? CliText("错误: 丢失与服务器的连接...") : m_client->LastError();
        throw CliFailure{kExitConnection, CliText("无法登录到 %1: %2", {where, reason})};
    }
    return *m_client;
}

void CCliContext::Send(AdminMessageId commandId, const std::vector<std::uint8_t>& payload)
{
    // Checked before Client() runs, so an oversized command fails without a password prompt or a
    // connection.
    if (const auto tooLarge = MessageSizeProblem(payload.size())) {
        throw CliFailure{kExitFailed, CliText("未发送: %1", {*tooLarge})};
    }
    if (!Client().Send(commandId, payload)) {
        throw CliFailure{kExitConnection, CliText("错误: 丢失与服务器的连接...")};
    }
}

t_servermessage CCliContext::AwaitReply(AdminMessageId commandId)
{
    std::optional<t_servermessage> reply = Client().WaitForReply(commandId, m_options.timeoutMs);
    if (!reply) {
        throw CliFailure{kExitConnection, Client().IsClosed() ? CliText("错误: 丢失与服务器的连接...")
                                                              : CliText("错误: 服务器没有在时限内回答")};
    }
    return std::move(*reply);
}

std::optional<int> SecondsToMs(std::string_view text)
{
    double seconds = 0;
    const char* last = text.data() + text.size();
    // from_chars ignores the locale and stops at the first unusable character, so "0.25" gives 250
    // ms while "2s" is refused because ptr is not at the end.
    const auto [ptr, ec] = std::from_chars(text.data(), last, seconds);
    // NaN would pass both range comparisons, hence the isfinite test.
    if (text.empty() || ec != std::errc() || ptr != last || !std::isfinite(seconds) || seconds < 0 ||
        seconds > kMaxOptionSeconds) {
        return std::nullopt;
    }
    // The upper limit of 1000000 seconds becomes 1000000000 ms, which still fits a 32-bit int. A
    // tiny positive value such as 0.0004 rounds to 0.
    return static_cast<int>(std::lround(seconds * 1000));
}

void FailUsage(const std::string& message)
{
    throw CliFailure{kExitUsage, message};
}

void RefuseJson(const std::string& command, const std::vector<std::string>& args)
{
    if (std::find(args.begin(), args.end(), "--json") != args.end()) {
        FailUsage(CliText("%1: --json 在这里没有意义 (这个命令不输出数据)", {command}));
    }
}

void FailOperation(const std::string& message)
{
    throw CliFailure{kExitFailed, message};
}
