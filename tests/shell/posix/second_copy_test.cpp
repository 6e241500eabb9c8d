// A second copy of the program on a POSIX host, where the first holds the
// single-instance lock.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/posix/instance.h"
#include "shell/startup.h"
#include "startup_fixture.h"

namespace {

TEST_F(StartUpTest, ASecondCopyEndsBeforeItMakesAWindow) {
  // The first copy holds the lock with its title.
  const int first = open(InstanceLockPath().c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_EQ(flock(first, LOCK_EX | LOCK_NB), 0);
  ASSERT_EQ(write(first, "SELVARINTH - Test Version", 25), 25);
  EXPECT_EQ(Entry("-k"), 0);
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(Warnings()[0], "\"SELVARINTH - Test Version\" is running");
  EXPECT_TRUE(FakeWindow().Calls.empty());
  close(first);
}

}  // namespace
