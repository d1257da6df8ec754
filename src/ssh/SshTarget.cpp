/*
 * Splits the text of an SSH target into user, host and port, checks each part and joins them
 * again. ParseSshTarget cuts off the user first, then tells a bracketed address, a host with port
 * and a bare host apart, and validates what it found. The first failing check ends the parse with
 * its message. SshTargetText goes the other way and adds brackets only where the parser needs
 * them.
 */
#include "ssh/SshTarget.h"

#include "platform/Translate.h"

#include <algorithm>
#include <charconv>

namespace {

bool IsNameChar(char c)
{
    // Bytes from 0x80 up admit UTF-8 names; the cast is needed because char may be signed.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

bool IsIpv6Char(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
}

bool IsUserText(std::string_view user)
{
    // A leading "-" is refused so that the user name cannot read as an option.
    return !user.empty() && user.front() != '-' &&
           std::all_of(user.begin(), user.end(), [](char c) { return IsNameChar(c) || c == '$'; });
}

std::optional<unsigned> ReadPort(std::string_view text)
{
    unsigned port = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    // from_chars takes neither blanks nor a "+", and stops at the first other character, so
    // comparing `end` rejects "22x". Overflow is reported in `ec`.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || port < 1 || port > 65535) {
        return std::nullopt;
    }
    return port;
}

std::optional<t_sshtarget> Fail(std::string* why, const t_translatable& text)
{
    if (why != nullptr) {
        *why = Translate(text);
    }
    return std::nullopt;
}

} // namespace

bool IsSshHostText(std::string_view host)
{
    if (host.empty() || host.front() == '-' || host.front() == '.') {
        return false;
    }
    // A colon marks an IPv6 address, and only its characters are checked, not its structure. A
    // zone such as "fe80::1%eth0" is refused because of the "%".
    if (host.find(':') != std::string_view::npos) {
        return std::all_of(host.begin(), host.end(), IsIpv6Char);
    }
    return std::all_of(host.begin(), host.end(), IsNameChar);
}

std::optional<t_sshtarget> ParseSshTarget(std::string_view text, std::string* why)
{
    t_sshtarget target;
    if (text.empty()) {
        return Fail(why, TranslatableText("ssh", "请输入 SSH 服务器: [用户@]主机[:端口]"));
    }
    // Splitting at the last "@" makes "a@b" the user in "a@b@host", which IsUserText then refuses.
    if (const std::size_t at = text.rfind('@'); at != std::string_view::npos) {
        const std::string_view user = text.substr(0, at);
        if (!IsUserText(user)) {
            return Fail(why, TranslatableText("ssh", "SSH 用户名无效"));
        }
        target.user = user;
        text.remove_prefix(at + 1);
    }
    std::string_view host = text;
    std::string_view port;
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) {
            return Fail(why, TranslatableText("ssh", "SSH 主机的 IPv6 地址缺少 \"]\""));
        }
        // In "[::1]:2222" the bracket closes at index 4, so the host is "::1", `rest` is ":2222"
        // and the port "2222".
        host = text.substr(1, close - 1);
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty() && rest.front() != ':') {
            return Fail(why, TranslatableText("ssh", "SSH 主机无效"));
        }
        port = rest.empty() ? rest : rest.substr(1);
        // Brackets are accepted only around a text with a colon. The second condition catches
        // "[::1]:", where a colon is present but no port follows.
        if (host.find(':') == std::string_view::npos || port.empty() != rest.empty()) {
            return Fail(why, rest.empty() ? TranslatableText("ssh", "SSH 主机无效")
                                          : TranslatableText("ssh", "SSH 端口必须在 1 - 65535 之间"));
        }
    } else if (std::count(text.begin(), text.end(), ':') == 1) {
        // Exactly one colon means host and port. Two or more, as in "::1", are left whole as a
        // bare IPv6 address without a port.
        const std::size_t colon = text.find(':');
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
        if (port.empty()) {
            return Fail(why, TranslatableText("ssh", "SSH 端口必须在 1 - 65535 之间"));
        }
    }
    if (!IsSshHostText(host)) {
        return Fail(why, TranslatableText("ssh", "SSH 主机无效"));
    }
    target.host = host;
    // No port in the text leaves target.port at 0, ssh's own choice.
    if (!port.empty()) {
        const auto number = ReadPort(port);
        if (!number) {
            return Fail(why, TranslatableText("ssh", "SSH 端口必须在 1 - 65535 之间"));
        }
        target.port = *number;
    }
    return target;
}

std::string SshTargetText(const t_sshtarget& target)
{
    std::string text = target.user.empty() ? std::string() : target.user + "@";
    const bool ipv6 = target.host.find(':') != std::string::npos;
    // Host "::1" with port 2222 gives "[::1]:2222"; unbracketed, "::1:2222" would be parsed as an
    // address. Without a port it stays "::1".
    if (target.port != 0 && ipv6) {
        text += "[" + target.host + "]";
    } else {
        text += target.host;
    }
    if (target.port != 0) {
        text += ":" + std::to_string(target.port);
    }
    return text;
}
