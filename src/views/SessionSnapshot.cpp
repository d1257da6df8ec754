/*
 * Copies one connection's transfer state into display texts and numbers, leaving the struct's
 * defaults for what is not known.
 */
#include "views/SessionSnapshot.h"

#include "views/ConnectionTexts.h"
#include "views/SessionTimes.h"

t_sessionsnapshot SnapshotOf(const t_connection& connection)
{
    t_sessionsnapshot snapshot;
    if (connection.hasProgress) {
        snapshot.progressText = ProgressText(connection.shownOffset, connection.shownTotal);
        snapshot.speed = connection.shownSpeed;
        snapshot.speedText = SpeedText(connection.shownSpeed);
        // Still -1 when the total is negative or the speed is 0.
        snapshot.secondsLeft = SecondsLeft(connection);
        snapshot.timeLeftText = TimeLeftText(connection);
    } else if (connection.transferMode != 0) {
        snapshot.progressText = ProgressText(connection.currentOffset, connection.totalSize);
    }
    return snapshot;
}
