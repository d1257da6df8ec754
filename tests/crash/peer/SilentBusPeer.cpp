// A session-bus peer that owns a name and an object and never answers a call to them: what a
// hung accessibility or portal service looks like to its callers, who wait for D-Bus's timeout.
// Usage: quarrow_silent_bus_peer NAME OBJECT_PATH; prints "ready" once the name is owned.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QObject>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s NAME OBJECT_PATH\n", argv[0]);
        return 2;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    QObject object;
    // Calls to a registered object are served in its thread's event loop, which never runs.
    if (!bus.registerObject(QString::fromUtf8(argv[2]), &object, QDBusConnection::ExportAllContents) ||
        !bus.registerService(QString::fromUtf8(argv[1]))) {
        std::fprintf(stderr, "%s: cannot own %s on the session bus\n", argv[0], argv[1]);
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        pause();
    }
}
