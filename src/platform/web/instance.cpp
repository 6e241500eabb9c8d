// Every tab is a copy of its own: its book-keeping is the page's storage,
// written by the page as it changes, so two tabs never share a file here.

#include "platform/instance.h"

InstanceFound InstanceClaim(const char*, char*, size_t, std::string&) { return InstanceFound::Alone; }

void InstanceRelease() {}
