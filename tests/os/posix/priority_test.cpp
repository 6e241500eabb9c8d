#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

#include "platform/priority.h"

namespace {

// The raise never lowers the priority, and where the host grants it (as
// for root) it is the nice value nearest a high-priority class.
TEST(SystemRaisePriority, RaisesAsFarAsTheHostAllows) {
  errno = 0;
  const int before = getpriority(PRIO_PROCESS, 0);
  ASSERT_EQ(errno, 0);
  SystemRaisePriority();
  const int after = getpriority(PRIO_PROCESS, 0);
  EXPECT_LE(after, before);
  if (geteuid() == 0) {
    EXPECT_EQ(after, -10);
  }
}

}  // namespace
