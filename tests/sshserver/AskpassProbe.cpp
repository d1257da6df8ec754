// ssh's pass phrase helper for tests whose program is not the interface: the same helper code.
#include "ssh/AskpassServer.h"

int main(int argc, char** argv)
{
    return RunAskpassHelper(argc, argv);
}
