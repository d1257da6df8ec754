// The exposition text: labels written so that any server name reads back, and the series a rule
// can rely on are always there.
#include "MetricsText.h"

#include <gtest/gtest.h>

namespace {

TEST(MetricsTextTest, ServerNamesAreEscapedAndEveryStateAndNamedLineTypeIsThere)
{
    t_servermetrics odd;
    odd.name = "a\"b\\c\nd";
    odd.logLines[7] = 3;
    t_servermetrics locked;
    locked.name = "locked";
    locked.up = true;
    locked.stateWord = 0x11;
    locked.sessions = 4;
    locked.bytesSent = 5000000000ULL; // past 32 bits
    const std::string text = RenderMetrics({odd, locked});

    const char* const expected[] = {
        "# TYPE quarrow_up gauge\nquarrow_up{server=\"a\\\"b\\\\c\\nd\"} 0\nquarrow_up{server=\"locked\"} "
        "1\n",
        // Before the server said its state, no state is claimed.
        "quarrow_state{server=\"a\\\"b\\\\c\\nd\",state=\"online\"} 0\n",
        "quarrow_state{server=\"a\\\"b\\\\c\\nd\",state=\"offline\"} 0\n",
        "quarrow_state{server=\"locked\",state=\"online\"} "
        "0\nquarrow_state{server=\"locked\",state=\"locked\"} 1\n"
        "quarrow_state{server=\"locked\",state=\"going-offline\"} "
        "0\nquarrow_state{server=\"locked\",state=\"offline\"} 0\n",
        "quarrow_sessions{server=\"locked\"} 4\n",
        "quarrow_sent_bytes_total{server=\"locked\"} 5000000000\n",
        "quarrow_log_lines_total{server=\"a\\\"b\\\\c\\nd\",type=\"reply\"} 0\n"
        "quarrow_log_lines_total{server=\"a\\\"b\\\\c\\nd\",type=\"7\"} 3\n",
        "# TYPE quarrow_received_bytes_total counter\n",
    };
    for (const char* part : expected) {
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n---\n" << text;
    }
    EXPECT_EQ(text.find("type=\"8\""), std::string::npos) << "types never seen stay out";
}

} // namespace
