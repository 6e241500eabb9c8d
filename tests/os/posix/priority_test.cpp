#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>

#include "platform/priority.h"

namespace {

// The raise never lowers the priority and never goes past the nice value
// that stands for a high-priority class (-10), however much the host
// would grant.
TEST(SystemRaisePriority, RaisesAsFarAsTheHostAllows) {
  errno = 0;
  const int before = getpriority(PRIO_PROCESS, 0);
  ASSERT_EQ(errno, 0);
  SystemRaisePriority();
  const int after = getpriority(PRIO_PROCESS, 0);
  EXPECT_LE(after, before);
  EXPECT_GE(after, -10);
}

}  // namespace
