/*
 * Turns the servers' figures into one Prometheus text page. RenderMetrics creates a CExposition
 * over the servers and appends one metric family after another to its buffer, then takes the
 * buffer out. Families with a single value per server go through Family with a small function that
 * picks the value; those with a further label (state, transfer kind, log type) have their own
 * functions, which write the header once and then loop over the servers.
 */
#include "MetricsText.h"

#include "protocol/AdminProtocol.h"
#include "views/ServerStatus.h"

#include <functional>

namespace {

// What the HELP and TYPE lines of one metric need. The pointers are not owned; string literals are
// passed here.
struct t_family
{
    const char* name;
    const char* type;
    const char* help;
};

// Collects the page in one string. It keeps a reference to the server list, so the list must
// outlive it.
class CExposition
{
public:
    explicit CExposition(const std::vector<t_servermetrics>& servers) : m_servers(servers) {}

    // One sample per server.
    template <typename Value> void Family(const t_family& family, Value&& value)
    {
        // The header comes once, before the samples of all servers: the format wants the lines of
        // one metric together as a single group.
        Header(family);
        for (const t_servermetrics& server : m_servers) {
            Sample(family.name, server, {}, value(server));
        }
    }

    void Header(const t_family& family)
    {
        m_text += "# HELP ";
        m_text += family.name;
        m_text += ' ';
        m_text += family.help;
        m_text += "\n# TYPE ";
        m_text += family.name;
        m_text += ' ';
        m_text += family.type;
        m_text += '\n';
    }

    // extraLabel: `name="value"` after the server label, or empty.
    void Sample(const char* name, const t_servermetrics& server, const std::string& extraLabel,
                std::uint64_t value)
    {
        // Builds a line such as quarrow_active_transfers{server="office",kind="upload"} 2. Only
        // the server name is escaped here; extraLabel goes in as it is, so its caller must pass it
        // already well formed.
        m_text += name;
        m_text += "{server=\"";
        m_text += EscapeLabelValue(server.name);
        m_text += '"';
        if (!extraLabel.empty()) {
            m_text += ',';
            m_text += extraLabel;
        }
        m_text += "} ";
        m_text += std::to_string(value);
        m_text += '\n';
    }

    const std::vector<t_servermetrics>& Servers() const { return m_servers; }
    // Moves the buffer out, so this is the last call on the object.
    std::string Take() { return std::move(m_text); }

private:
    const std::vector<t_servermetrics>& m_servers;
    std::string m_text;
};

// Gives the label for a log type; a type without a name shows as its number, so 9 becomes "9".
std::string LogTypeName(int type)
{
    switch (type) {
    case LogLineType::Information:
        return "information";
    case LogLineType::Error:
        return "error";
    case LogLineType::Command:
        return "command";
    case LogLineType::Reply:
        return "reply";
    default:
        return std::to_string(type);
    }
}

void States(CExposition& out)
{
    // The states that each get a sample for every server, so a series does not vanish when the
    // state changes.
    static constexpr ServerStatusKind kStates[] = {ServerStatusKind::Online, ServerStatusKind::Locked,
                                                   ServerStatusKind::GoingOffline, ServerStatusKind::Offline};
    out.Header({"quarrow_state", "gauge",
                "The server's last known state: 1 for the state it is in (online, locked, going-offline or "
                "offline), 0 for the others; all 0 before the server told it."});
    for (const t_servermetrics& server : out.Servers()) {
        for (const ServerStatusKind state : kStates) {
            // Without a state word the test stops at once and all four samples are 0. Otherwise
            // the word maps to one status, and only the matching entry gets 1.
            const bool inState = server.stateWord && ServerStatusOf(true, true, *server.stateWord) == state;
            out.Sample("quarrow_state", server, "state=\"" + ServerStatusKeyword(state) + "\"",
                       inState ? 1 : 0);
        }
    }
}

void Transfers(CExposition& out)
{
    out.Header({"quarrow_active_transfers", "gauge",
                "Sessions transferring now: uploads to the server, downloads from it, folder listings."});
    for (const t_servermetrics& server : out.Servers()) {
        // The kinds are separate samples of one metric, so a query can sum them or pick one by
        // label.
        out.Sample("quarrow_active_transfers", server, "kind=\"upload\"",
                   static_cast<std::uint64_t>(server.uploads));
        out.Sample("quarrow_active_transfers", server, "kind=\"download\"",
                   static_cast<std::uint64_t>(server.downloads));
        out.Sample("quarrow_active_transfers", server, "kind=\"listing\"",
                   static_cast<std::uint64_t>(server.listings));
    }
}

void LogLines(CExposition& out)
{
    out.Header({"quarrow_log_lines_total", "counter",
                "Lines of the server's log by type (information, error, command, reply, or the server's own "
                "type number) since the metrics started."});
    for (const t_servermetrics& server : out.Servers()) {
        // The index is the log type itself, 0 to 255. An unnamed type appears once it has been
        // counted: type 9 with no lines is left out, with three lines it gives type="9" and the
        // value 3.
        for (int type = 0; type < static_cast<int>(server.logLines.size()); ++type) {
            // The four named types always, so that a rate of 0 is there to alert on.
            if (type <= LogLineType::Reply || server.logLines[type] != 0) {
                out.Sample("quarrow_log_lines_total", server, "type=\"" + LogTypeName(type) + "\"",
                           server.logLines[type]);
            }
        }
    }
}

} // namespace

// Escapes the three characters that would break a quoted label value: the backslash, the double
// quote and the line feed. A name a"b comes out as a\"b. Other bytes pass unchanged.
std::string EscapeLabelValue(std::string_view value)
{
    std::string escaped;
    // Only a lower bound, since each escaped character takes two bytes; the string grows if
    // needed.
    escaped.reserve(value.size());
    for (const char c : value) {
        if (c == '\\') {
            escaped += "\\\\";
        } else if (c == '"') {
            escaped += "\\\"";
        } else if (c == '\n') {
            escaped += "\\n";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

// The order of the calls is the order on the page. With no servers the page still has all HELP and
// TYPE lines, but no samples.
std::string RenderMetrics(const std::vector<t_servermetrics>& servers)
{
    CExposition out(servers);
    // The flag becomes 1 or 0 here because a sample value is written as an unsigned number.
    out.Family({"quarrow_up", "gauge",
                "1 when the figures are current: logged on to the server, its state known, and heard from "
                "within 25 seconds; 0 when they are the last ones known."},
               [](const t_servermetrics& s) { return s.up ? 1U : 0U; });
    out.Family({"quarrow_password_refused", "gauge",
                "1 when the server refused the administration password; it is not tried again until the "
                "metrics restart."},
               [](const t_servermetrics& s) { return s.passwordRefused ? 1U : 0U; });
    States(out);
    out.Family({"quarrow_sessions", "gauge", "FTP sessions connected to the server."},
               [](const t_servermetrics& s) { return static_cast<std::uint64_t>(s.sessions); });
    out.Family({"quarrow_logged_on_sessions", "gauge", "FTP sessions logged on to an account."},
               [](const t_servermetrics& s) { return static_cast<std::uint64_t>(s.loggedOnSessions); });
    Transfers(out);
    out.Family({"quarrow_received_bytes_total", "counter",
                "Bytes the server reported receiving in transfers since the metrics started."},
               [](const t_servermetrics& s) { return s.bytesReceived; });
    out.Family({"quarrow_sent_bytes_total", "counter",
                "Bytes the server reported sending in transfers since the metrics started."},
               [](const t_servermetrics& s) { return s.bytesSent; });
    LogLines(out);
    out.Family({"quarrow_reconnects_total", "counter",
                "Connection attempts to the server after the first one since the metrics started."},
               [](const t_servermetrics& s) { return s.reconnects; });
    return out.Take();
}
