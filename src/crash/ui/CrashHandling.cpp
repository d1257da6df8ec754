#include "crash/ui/CrashHandling.h"

#include "crash/CrashHandler.h"
#include "crash/CrashReporter.h"
#include "crash/CrashTrigger.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

// Long enough for the window to be up, short for the tests.
constexpr int kTriggerDelayMs = 300;

void ArmCrashTrigger()
{
    QTimer::singleShot(kTriggerDelayMs, QCoreApplication::instance(), [] {
        if (const auto trigger = CrashTriggerFromEnvironment()) {
            FireCrashTrigger(*trigger);
        }
    });
}

} // namespace

void InstallCrashHandling()
{
    CrashHandlerSetup setup;
    setup.reporterArguments = {kCrashReporterArgument};
    setup.textReporterArguments = {kTextCrashReporterArgument};
    InstallCrashHandler(setup);
    if (CrashTriggerFromEnvironment()) {
        qAddPreRoutine(ArmCrashTrigger); // runs once the application object exists
    }
}
