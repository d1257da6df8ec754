#include "session/ConnectDialog.h"

#include "local/Options.h"
#include "platform/Secret.h"
#include "platform/Translate.h"
#include "session/LeadingInt.h"

CConnectDialog::CConnectDialog(COptions& options) : m_options(options)
{
    fields.address = options.GetOptionText(COptions::LastServerAddress);
    fields.port = std::to_string(options.GetOptionNumber(COptions::LastServerPort));
    fields.password = options.GetOptionText(COptions::LastServerPassword);
    fields.alwaysUseLastServer = options.GetOptionNumber(COptions::AlwaysUseLastServer) != 0;
    saved = options.SavedServers();
    // The last server keeps its name, so OK does not save it again without one.
    const int port = ReadLeadingInt(fields.port);
    for (const t_serverlogin& server : saved) {
        if (server.address == fields.address && server.port == port) {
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
}

std::string CConnectDialog::Label(const t_serverlogin& server)
{
    const std::string place = server.address + ":" + std::to_string(server.port);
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
    return std::nullopt;
}

void CConnectDialog::Store() const
{
    m_options.SetOptionText(COptions::LastServerAddress, fields.address);
    m_options.SetOptionNumber(COptions::LastServerPort, ReadLeadingInt(fields.port));
    m_options.SetOptionText(COptions::LastServerPassword, fields.password);
    m_options.SetOptionNumber(COptions::AlwaysUseLastServer, fields.alwaysUseLastServer ? 1 : 0);
    m_options.RememberServer({fields.name, fields.address, ReadLeadingInt(fields.port), fields.password});
}

std::optional<CConnectDialog::CheckFailure> CConnectDialog::Confirm() const
{
    auto failure = Check();
    if (!failure) {
        Store();
    }
    return failure;
}
