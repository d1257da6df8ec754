/*
 * Serves the last published metrics text over HTTP. Start gives libmicrohttpd the Answer callback
 * with the endpoint as its argument; from then on the library's polling thread runs Answer for a
 * request, which picks the reply by method and path and sends it through Queue. The text crosses
 * between that thread and the one that publishes, so Publish and Text both take the mutex.
 */
#include "MetricsEndpoint.h"

#include "CliText.h"
#include "MetricsText.h"

#include <cerrno>
#include <cstring>
#include <microhttpd.h>

namespace {

constexpr char kMetricsPath[] = "/metrics";
constexpr char kIndexText[] = "quarrow-admin metrics: /metrics\n";
constexpr char kNotFoundText[] = "not found: the metrics are at /metrics\n";
constexpr char kMethodText[] = "only GET and HEAD\n";

MHD_Result Queue(MHD_Connection* connection, unsigned status, const std::string& body,
                 const char* contentType)
{
    // The library must copy the body: it is often a temporary that dies with the caller's
    // statement, while sending goes on after this function has returned.
    MHD_Response* response =
        MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
    if (response == nullptr) {
        return MHD_NO;
    }
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, contentType);
    if (status == MHD_HTTP_METHOD_NOT_ALLOWED) {
        MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, "GET, HEAD");
    }
    const MHD_Result queued = MHD_queue_response(connection, status, response);
    // Gives up only this function's reference. A queued response keeps its own until it is sent,
    // so this is right whether or not queueing worked.
    MHD_destroy_response(response);
    return queued;
}

MHD_Result Answer(void* self, MHD_Connection* connection, const char* url, const char* method,
                  const char* /*version*/, const char* /*uploadData*/, std::size_t* uploadSize,
                  void** requestState)
{
    // The first call only announces the request; a body, if any, is dropped unread.
    static int seen;
    if (*requestState == nullptr) {
        *requestState = &seen;
        return MHD_YES;
    }
    // Zeroing the size tells the library the chunk is consumed. The reply waits for the later call
    // that comes with size 0.
    if (*uploadSize != 0) {
        *uploadSize = 0;
        return MHD_YES;
    }
    constexpr const char* kPlain = "text/plain; charset=utf-8";
    if (std::strcmp(method, MHD_HTTP_METHOD_GET) != 0 && std::strcmp(method, MHD_HTTP_METHOD_HEAD) != 0) {
        return Queue(connection, MHD_HTTP_METHOD_NOT_ALLOWED, kMethodText, kPlain);
    }
    if (std::strcmp(url, kMetricsPath) == 0) {
        return Queue(connection, MHD_HTTP_OK, static_cast<CMetricsEndpoint*>(self)->Text(),
                     kMetricsContentType);
    }
    if (std::strcmp(url, "/") == 0) {
        return Queue(connection, MHD_HTTP_OK, kIndexText, kPlain);
    }
    return Queue(connection, MHD_HTTP_NOT_FOUND, kNotFoundText, kPlain);
}

} // namespace

CMetricsEndpoint::~CMetricsEndpoint()
{
    // Stopping ends the polling thread before the mutex and the text it reads are destroyed.
    if (m_daemon != nullptr) {
        MHD_stop_daemon(m_daemon);
    }
}

bool CMetricsEndpoint::Start(const t_listenaddress& address, std::string& error)
{
    unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_AUTO | MHD_USE_ERROR_LOG;
    if (address.address.ss_family == AF_INET6) {
        flags |= MHD_USE_IPv6;
    }
    // A scrape is one small request: a few at once, and none held open for long.
    errno = 0;
    // The port argument of 0 has no effect, since MHD_OPTION_SOCK_ADDR supplies both address and
    // port.
    m_daemon =
        MHD_start_daemon(flags, 0, nullptr, nullptr, &Answer, this, MHD_OPTION_SOCK_ADDR,
                         reinterpret_cast<const sockaddr*>(&address.address), MHD_OPTION_CONNECTION_LIMIT,
                         64U, MHD_OPTION_CONNECTION_TIMEOUT, 10U, MHD_OPTION_END);
    if (m_daemon == nullptr) {
        // errno was cleared before the start, so a reason is added only if this attempt set one.
        error = CliText("无法在 %1 上监听", {address.text}) +
                (errno != 0 ? std::string(": ") + std::strerror(errno) : "");
        return false;
    }
    return true;
}

std::uint16_t CMetricsEndpoint::Port() const
{
    const MHD_DaemonInfo* info =
        m_daemon ? MHD_get_daemon_info(m_daemon, MHD_DAEMON_INFO_BIND_PORT) : nullptr;
    return info != nullptr ? info->port : 0;
}

void CMetricsEndpoint::Publish(std::string text)
{
    const std::lock_guard lock(m_mutex);
    m_text = std::move(text);
}

std::string CMetricsEndpoint::Text() const
{
    const std::lock_guard lock(m_mutex);
    return m_text;
}
