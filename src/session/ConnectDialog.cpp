#include "session/ConnectDialog.h"

#include "local/Options.h"
#include "platform/Secret.h"
#include "platform/Translate.h"
#include "session/LeadingInt.h"
#include "ssh/SshTarget.h"

CConnectDialog::CConnectDialog(COptions& options) : m_options(options)
{
    fields.address = options.GetOptionText(COptions::LastServerAddress);
    fields.port = std::to_string(options.GetOptionNumber(COptions::LastServerPort));
    fields.password = options.GetOptionText(COptions::LastServerPassword);
    fields.alwaysUseLastServer = options.GetOptionNumber(COptions::AlwaysUseLastServer) != 0;
    fields.viaSsh = options.GetOptionNumber(COptions::LastServerViaSsh) != 0;
    fields.sshTarget = options.GetOptionText(COptions::LastServerSshTarget);
    fields.sshIdentity = options.GetOptionText(COptions::LastServerSshIdentity);
    saved = options.SavedServers();
    // The last server keeps its name, so OK does not save it again without one.
    const int port = ReadLeadingInt(fields.port);
    const std::string ssh = fields.viaSsh ? fields.sshTarget : std::string();
    for (const t_serverlogin& server : saved) {
        if (server.address == fields.address && server.port == port && server.ssh == ssh) {
            fields.name = server.name;
            break;
        }
    }
}

CConnectDialog::~CConnectDialog()
{
    WipeString(fields.password);
    for (t_serverlogin& server : saved) {
        WipeString(server.password);
    }
}

void CConnectDialog::Pick(std::size_t index)
{
    if (index >= saved.size()) {
        return;
    }
    const t_serverlogin& server = saved[index];
    fields.name = server.name;
    fields.address = server.address;
    fields.port = std::to_string(server.port);
    fields.password = server.password;
    fields.viaSsh = !server.ssh.empty();
    if (fields.viaSsh) {
        fields.sshTarget = server.ssh;
    }
    fields.sshIdentity = server.sshIdentity;
}

std::string CConnectDialog::Label(const t_serverlogin& server)
{
    std::string place = server.address + ":" + std::to_string(server.port);
    if (!server.ssh.empty()) {
        place += " SSH " + server.ssh;
    }
    return server.name.empty() ? place : server.name + " (" + place + ")";
}

std::optional<CConnectDialog::CheckFailure> CConnectDialog::Check() const
{
    if (fields.address.empty()) {
        return CheckFailure{Field::Address, Translate("ConnectDialog", "请输入服务器地址。")};
    }
    const int port = ReadLeadingInt(fields.port);
    if (port < 1 || port > 65535) {
        return CheckFailure{Field::Port,
                            Translate("ConnectDialog", "请为服务器输入一个在 1 - 65535 之间的端口。")};
    }
    if (fields.viaSsh) {
        std::string why;
        if (!ParseSshTarget(fields.sshTarget, &why)) {
            return CheckFailure{Field::SshTarget, why + "。"};
        }
        if (!IsSshHostText(fields.address)) {
            return CheckFailure{Field::Address,
                                Translate("ConnectDialog",
                                          "通过 SSH 时，服务器地址是 SSH 主机所见的地址 (例如 127.0.0.1)。")};
        }
    }
    return std::nullopt;
}

void CConnectDialog::Store() const
{
    COptionsWriteBatch batch(m_options);
    m_options.SetOptionText(COptions::LastServerAddress, fields.address);
    m_options.SetOptionNumber(COptions::LastServerPort, ReadLeadingInt(fields.port));
    m_options.SetOptionText(COptions::LastServerPassword, fields.password);
    m_options.SetOptionNumber(COptions::AlwaysUseLastServer, fields.alwaysUseLastServer ? 1 : 0);
    m_options.SetOptionNumber(COptions::LastServerViaSsh, fields.viaSsh ? 1 : 0);
    m_options.SetOptionText(COptions::LastServerSshTarget, fields.sshTarget);
    m_options.SetOptionText(COptions::LastServerSshIdentity, fields.sshIdentity);
    t_serverlogin server{fields.name, fields.address, ReadLeadingInt(fields.port), fields.password, {},
                         {},          false};
    if (fields.viaSsh) {
        server.ssh = fields.sshTarget;
        server.sshIdentity = fields.sshIdentity;
    }
    m_options.RememberServer(server);
}

std::optional<CConnectDialog::CheckFailure> CConnectDialog::Confirm() const
{
    auto failure = Check();
    if (!failure) {
        Store();
    }
    return failure;
}
