#pragma once
// The metrics' HTTP endpoint (libmicrohttpd, on its own thread): GET /metrics answers with the
// text last published, so a scrape never waits for a server.

#include "ListenAddress.h"

#include <cstdint>
#include <mutex>
#include <string>

struct MHD_Daemon;

class CMetricsEndpoint
{
public:
    CMetricsEndpoint() = default;
    ~CMetricsEndpoint();
    CMetricsEndpoint(const CMetricsEndpoint&) = delete;
    CMetricsEndpoint& operator=(const CMetricsEndpoint&) = delete;

    // False with the reason in error when it cannot listen there.
    bool Start(const t_listenaddress& address, std::string& error);
    // The port it listens on (the one the system chose for port 0).
    std::uint16_t Port() const;

    // Safe from any thread; scrapes from now on get this text.
    void Publish(std::string text);
    // What a scrape gets now.
    std::string Text() const;

private:
    MHD_Daemon* m_daemon = nullptr;
    mutable std::mutex m_mutex;
    std::string m_text;
};
