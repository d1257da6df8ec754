// The one place that decides whether the test variables count. Alone in its file so that a test
// build can also link the package's program with this file compiled without the trigger, ahead of
// the library: the linker then never takes the library's copy.
#include "crash/CrashTrigger.h"

bool CrashTestSeamsEnabled()
{
#ifdef QUARROW_CRASH_TEST_TRIGGER
    return true;
#else
    return false;
#endif
}
