/*
 * Tells whether a host text names this machine, and builds the translated warning for an
 * unencrypted connection. Names are compared exactly and not resolved, so any beyond the three
 * listed count as remote.
 */
#include "ssh/UnencryptedNotice.h"

#include "platform/Translate.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <string>

bool IsLoopbackHost(std::string_view host)
{
    if (host == "localhost" || host == "localhost." || host == "ip6-localhost") {
        return true;
    }
    const std::string text(host);
    in_addr v4{};
    if (::inet_pton(AF_INET, text.c_str(), &v4) == 1) {
        return (ntohl(v4.s_addr) >> 24) == 127;
    }
    in6_addr v6{};
    if (::inet_pton(AF_INET6, text.c_str(), &v6) == 1) {
        return IN6_IS_ADDR_LOOPBACK(&v6);
    }
    return false;
}

std::string UnencryptedNoticeText(const std::string& address)
{
    return FillText(
        Translate("ssh",
                  "与 %1 的连接没有加密: 管理密码之外的一切 (日志、全部设置、帐户) 都以明文经过网络。\n"
                  "请让服务器的管理端口只在 127.0.0.1 上监听，并通过 SSH 连接: 在连接对话框中选中"
                  " \"通过 SSH\" 并填写 SSH 服务器 ([用户@]主机[:端口])，或在 quarrow-admin 中使用 --ssh。"),
        {address});
}
