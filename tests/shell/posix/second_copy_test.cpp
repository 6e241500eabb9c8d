// A second copy of the program on a POSIX host, where the first holds the
// single-instance lock.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "data/data_file.h"
#include "data/nvram.h"
#include "shell/startup.h"
#include "startup_fixture.h"

namespace {

// A second copy ends with 0 before it makes a window. It brings the first
// copy's window forward and shows no box, which would take the focus from
// the running game; only where that window cannot be reached does it show
// the running-instance box.
TEST_F(StartUpTest, ASecondCopyLeavesTheFirstAlone) {
  // The first copy holds the lock with its title.
  // (on the NVRAM file of the program's folder, where the test starts it).
  FindExeDir();
  char lock[DataPathSize];
  ASSERT_GT(NvramLockPath(lock, sizeof lock), 0u);
  const int first = open(lock, O_RDWR | O_CREAT, 0600);
  ASSERT_EQ(flock(first, LOCK_EX | LOCK_NB), 0);
  ASSERT_EQ(write(first, "SELVARINTH - Test Version", 25), 25);
  for (const bool reachable : {true, false}) {
    SCOPED_TRACE(reachable);
    HeadlessReset();
    ResetFakeWindow();
    FakeWindow().RunningCopyReachable = reachable;
    EXPECT_EQ(Entry("-k"), ExitNormal);
    EXPECT_EQ(FakeWindow().Calls, std::vector<std::string>{"bring forward"});
    if (reachable) {
      EXPECT_TRUE(Warnings().empty());
    } else {
      ASSERT_EQ(Warnings().size(), 1u);
      EXPECT_EQ(Warnings()[0], "\"SELVARINTH - Test Version\" is running");
    }
  }
  close(first);
}

}  // namespace
