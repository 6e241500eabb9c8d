// The single-instance check on Windows without a window system: the tests
// and the headless runner need none, and the windowed program's check, a
// search for the main window's class among the desktop's windows, belongs
// to the window system's backend.

#include "platform/instance.h"

InstanceFound InstanceClaim(const char*, char* otherTitle, size_t size, std::string&) {
  if (size > 0) otherTitle[0] = '\0';
  return InstanceFound::Alone;
}

void InstanceRelease() {}
