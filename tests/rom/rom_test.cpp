#include <gtest/gtest.h>

#include "board/memory.h"
#include "board/ports.h"
#include "rom_machine.h"
#include "support/warning_capture.h"

TEST(Rom, Boots) {
  WarningCapture warnings;
  RomMachine m;
  ASSERT_TRUE(m.Loaded());
  m.PowerOn();
  m.Frames(100);
  EXPECT_EQ(warnings.Count(), 0u);
}
