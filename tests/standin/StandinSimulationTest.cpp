// What a connected interface receives from the simulated sessions.

#include "standin/StandinTestSupport.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

// Both clients log on before either one is read, then each must see the same variety of messages
// on its own connection. The high session and log rates and the one-second sessions make all of
// them turn up quickly.
TEST(StandinSimulation, EveryLoggedOnInterfaceReceivesTheSessionsAndCounts)
{
    StandinProcess standin;
    ASSERT_TRUE(standin.Start({"--no-state-file", "--sessions-per-second", "30", "--session-seconds", "1",
                               "--max-sessions", "20", "--log-lines-per-second", "40",
                               "--progress-interval-ms", "50", "--seed", "11"}))
        << standin.StartError();
    RawAdminClient first;
    RawAdminClient second;
    for (RawAdminClient* client : {&first, &second}) {
        ASSERT_TRUE(client->Connect(standin.Port()));
        ASSERT_TRUE(client->LogOn(""));
    }
    for (RawAdminClient* client : {&first, &second}) {
        CUsersListCtrl list;
        auto full = client->Request(3, std::string(1, '\0'));
        ASSERT_TRUE(full);
        // The full list comes first because the later changes are applied to this same list
        // object.
        ASSERT_TRUE(ApplyUserControl(list, *full));
        std::map<int, int> statusIds;
        std::set<int> events;
        int refused = 0;
        // Runs until three different status IDs and five different event values were seen. Five
        // seconds without a message fail the test, and the text tells how far it got.
        while (statusIds.size() < 3 || events.size() < 5) {
            auto message = client->ReadMessage(5000);
            ASSERT_TRUE(message) << "status IDs so far: " << statusIds.size()
                                 << ", events: " << events.size();
            if (message->type != 2) {
                continue;
            }
            ++statusIds[message->id];
            if (message->id == 3) {
                ASSERT_GE(message->payload.size(), 2u);
                // The second payload byte tells the events apart, hence the size check before it.
                events.insert(static_cast<unsigned char>(message->payload[1]));
                refused += ApplyUserControl(list, message->payload) ? 0 : 1;
            } else if (message->id == 4) {
                ASSERT_GE(message->payload.size(), 10u);
                EXPECT_LE(static_cast<unsigned char>(message->payload[0]), 3);
                EXPECT_NE(message->payload.find("- "), std::string::npos);
            } else if (message->id == 7) {
                EXPECT_EQ(message->payload.size(), 5u);
            }
        }
        EXPECT_EQ(refused, 0);
        // The loop only guarantees three different IDs; this pins down which ones.
        EXPECT_TRUE(statusIds.count(3) && statusIds.count(4) && statusIds.count(7));
    }
    first.Disconnect();
    second.Disconnect();
    ExpectCleanExit(standin);
}
