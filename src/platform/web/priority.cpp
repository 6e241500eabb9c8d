// A page runs at the priority the browser gives its tab: there is nothing
// to raise.

#include "platform/priority.h"

void SystemRaisePriority() {}

void SystemNormalMainThreadPriority() {}
