// The frame loop on the headless backend: slices, the sound schedule, the
// frame end's order, the NMI, the two ways a run stops, and programs that
// spend no cycles.

#include <gtest/gtest.h>

#include <vector>

#include "runtime/machine_fixture.h"
#include "support/warning_capture.h"

namespace {

using machine::LoadImage;
using machine::MachineTest;
using Kind = HeadlessInputEvent::Kind;

// LD SP,8800h; LD A,11h; OUT (70h),A (NMI on, single layout); JP 0100h;
// from there NOPs to the end of the ROM with JP 0100h there; the NMI
// handler is RETN. The PC at a frame end differs from frame to frame.
std::vector<uint8_t> NopSledWithNmi(bool enableNmi) {
  std::vector<uint8_t> rom(0x8000, 0x00);
  const uint8_t start[] = {0x31, 0x00, 0x88, 0x3E, static_cast<uint8_t>(enableNmi ? 0x11 : 0x01), 0xD3, 0x70};
  std::copy(std::begin(start), std::end(start), rom.begin());
  rom[0x07] = 0xC3;
  rom[0x08] = 0x00;
  rom[0x09] = 0x01;
  rom[0x66] = 0xED;
  rom[0x67] = 0x45;  // RETN
  rom[0x7FFD] = 0xC3;
  rom[0x7FFE] = 0x00;
  rom[0x7FFF] = 0x01;
  return rom;
}

std::vector<int32_t> Slices;
void RecordSlice(int32_t cycles) { Slices.push_back(cycles); }

class EmulationTest : public MachineTest {
 protected:
  void SetUp() override { Slices.clear(); }
};

TEST_F(EmulationTest, FrameCyclesAreTheTruncatedPeriodTimesThreeMegahertz) {
  struct Case {
    double PeriodMs;
    int32_t Cycles;
  };
  const Case cases[] = {
      {16.666666666666668, 50000},  // the clamp value: exactly 50000
      {16.0, 48000},
      {13.333333333333334, 40000},
      {16.6666, 49999},  // truncated, not rounded
  };
  for (const Case& c : cases) EXPECT_EQ(FrameCyclesFor(c.PeriodMs), c.Cycles) << c.PeriodMs;
}

TEST_F(EmulationTest, SixtyHertzFrameIsSixteenFullSlicesAndOneOf2000) {
  StartUp(0);
  LoadImage(NopSledWithNmi(false));
  ObserveSlice = RecordSlice;
  Run(2);
  std::vector<int32_t> frame(16, 3000);
  frame.push_back(2000);
  frame.push_back(0);  // the frame end
  std::vector<int32_t> expected = frame;
  expected.insert(expected.end(), frame.begin(), frame.end());
  EXPECT_EQ(Slices, expected);
}

TEST_F(EmulationTest, SixteenMillisecondFrameIsSixteenFullSlices) {
  StartUp(0);
  LoadImage(NopSledWithNmi(false));
  FramePeriodMs = 16.0;
  ObserveSlice = RecordSlice;
  Run(1);
  std::vector<int32_t> expected(16, 3000);
  expected.push_back(0);
  EXPECT_EQ(Slices, expected);
}

// --- the NMI ----------------------------------------------------------------

uint16_t PcAtFrameEnd, SpAtFrameEnd;
int FramesChecked;
bool NmiSeenEveryFrame;

void NoteFrameEnd(int32_t cycles) {
  if (cycles != 0) return;
  PcAtFrameEnd = Z80Regs.PC;
  SpAtFrameEnd = Z80Regs.SP;
}

// After the frame's flip: exactly one NMI entry pushed the PC the slices left.
void CheckNmiEntry(uint32_t) {
  ++FramesChecked;
  const uint16_t sp = Z80Regs.SP;
  const uint16_t pushed = static_cast<uint16_t>(Memory[sp] | Memory[sp + 1] << 8);
  NmiSeenEveryFrame = NmiSeenEveryFrame && Z80Regs.PC == 0x0066 && sp == SpAtFrameEnd - 2 &&
                      pushed == PcAtFrameEnd && !Z80Regs.IFF1;
}

TEST_F(EmulationTest, EnabledNmiIsEnteredOncePerFramePushingTheFrameEndPc) {
  StartUp(0);
  LoadImage(NopSledWithNmi(true));
  ObserveSlice = NoteFrameEnd;
  machine::ExtraFrameHook = CheckNmiEntry;
  FramesChecked = 0;
  NmiSeenEveryFrame = true;
  Run(6);
  EXPECT_EQ(FramesChecked, 6);
  EXPECT_TRUE(NmiSeenEveryFrame);
}

TEST_F(EmulationTest, DisabledNmiIsNeverEntered) {
  StartUp(0);
  LoadImage(NopSledWithNmi(false));
  Run(4);
  EXPECT_NE(Z80Regs.PC, 0x0066);
  EXPECT_EQ(Z80Regs.SP, 0x8800);
}

// --- one frame at a time ------------------------------------------------------

// The form a page drives: every call is one read of the keyboard, also
// while the key help screen is up (each of its polls is a frame), and the
// frame that opened the screen ends, with its NMI and picture, in the call
// that finds F1 up.
TEST_F(EmulationTest, EachCallOfTheOneFrameFormIsOneKeyboardReadAlsoUnderTheKeyHelp) {
  StartUp(0);
  LoadImage(NopSledWithNmi(true));
  Script({{3, Kind::KeyDown, KeyF1}, {12, Kind::KeyUp, KeyF1}});
  RunFlag = 1;
  EmulationStart();
  std::vector<uint32_t> helpShownAfter, stretchesAt;
  for (uint32_t call = 1; call <= 20; ++call) {
    ASSERT_TRUE(EmulationRunFrame()) << call;
    EXPECT_EQ(HeadlessFrame(), call);
    if (FrameLoop.KeyHelpShown) helpShownAfter.push_back(call);
    stretchesAt.push_back(static_cast<uint32_t>(HeadlessCallCount("SurfaceStretch")));
  }
  // F1 held four frames opens the screen at read 6; reads 7..11 find F1
  // down, read 12 finds it up and composes frame 6.
  EXPECT_EQ(helpShownAfter, (std::vector<uint32_t>{6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(stretchesAt[4], 5u);
  EXPECT_EQ(stretchesAt[10], 5u);  // no picture under the help screen
  EXPECT_EQ(stretchesAt[11], 6u);
  EXPECT_EQ(FrameLoop.FrameCounter, 14);  // the six polls are no frames of the game
  EmulationStop();
  EXPECT_EQ(RunFlag.load(), 0);
  EXPECT_TRUE(HeadlessExitPosted());
}

// --- stopping ---------------------------------------------------------------

TEST_F(EmulationTest, EscapeOnTheFourthFrameStopsBeforeThatFramesNmiAndPicture) {
  StartUp(0);
  LoadImage(NopSledWithNmi(true));
  Script({{1, Kind::KeyDown, KeyEscape}});
  Run();
  EXPECT_EQ(HeadlessFrame(), 4u);
  EXPECT_EQ(HeadlessCallCount("SurfaceStretch"), 3u);  // frames 1..3 composed
  EXPECT_NE(Z80Regs.PC, 0x0066);                       // frame 4 took no NMI
  EXPECT_EQ(RunFlag.load(), 0);
  EXPECT_TRUE(HeadlessExitPosted());
  EXPECT_GE(HeadlessCallCount("DisplayRestoreMode"), 1u);
  const PaletteEntry* palette = HeadlessScreenPalette();
  for (int e = 0; e < 256; ++e) EXPECT_EQ(palette[e].Red | palette[e].Green | palette[e].Blue, 0) << e;
}

TEST_F(EmulationTest, EscapeReleasedForOneFrameRestartsTheCount) {
  StartUp(0);
  LoadImage(NopSledWithNmi(false));
  Script({{1, Kind::KeyDown, KeyEscape}, {4, Kind::KeyUp, KeyEscape}, {5, Kind::KeyDown, KeyEscape}});
  Run();
  EXPECT_EQ(HeadlessFrame(), 8u);  // down on 5, 6, 7, 8
  EXPECT_EQ(HeadlessCallCount("SurfaceStretch"), 7u);
}

int SlicesSeen;
void ClearRunFlagInFrameTwo(int32_t cycles) {
  Slices.push_back(cycles);
  if (++SlicesSeen == 18 + 5) RunFlag = 0;  // the fifth slice of frame 2
}

TEST_F(EmulationTest, RunFlagClearedMidFrameLetsTheFrameFinishWithNmiAndPicture) {
  StartUp(0);
  LoadImage(NopSledWithNmi(true));
  SlicesSeen = 0;
  ObserveSlice = ClearRunFlagInFrameTwo;
  Run();
  EXPECT_EQ(Slices.size(), 36u);  // both frames whole
  EXPECT_EQ(HeadlessCallCount("SurfaceStretch"), 2u);
  EXPECT_EQ(Z80Regs.PC, 0x0066);  // frame 2's NMI
  EXPECT_TRUE(HeadlessExitPosted());
}

// --- the sound schedule -----------------------------------------------------

std::vector<uint64_t> StepsAtFrameEnd;
uint32_t LagAtFrameEnd;
void CountStepsAtFrameEnd(int32_t cycles) {
  if (cycles != 0) return;
  StepsAtFrameEnd.push_back(HeadlessCallCount("SoundBufferLock"));
  LagAtFrameEnd = SystemTickCount() - SoundRefTick;
}
void StallClockAfterFrameFive(uint32_t frame) {
  if (frame == 5) HeadlessAdvanceClock(200);
}

std::vector<uint64_t> StepsPerFrame() {
  std::vector<uint64_t> perFrame;
  for (size_t i = 1; i < StepsAtFrameEnd.size(); ++i) perFrame.push_back(StepsAtFrameEnd[i] - StepsAtFrameEnd[i - 1]);
  return perFrame;
}

TEST_F(EmulationTest, SoundStepsFollowTheClockAndCatchUpOnePerCheckAfterAStall) {
  StartUp(0);
  LoadImage(NopSledWithNmi(false));
  StepsAtFrameEnd.clear();
  ObserveSlice = CountStepsAtFrameEnd;
  machine::ExtraFrameHook = StallClockAfterFrameFive;
  const uint64_t locksBefore = HeadlessCallCount("SoundBufferLock");
  const uint32_t startRef = SystemTickCount();
  Run(30);
  const std::vector<uint64_t> perFrame = StepsPerFrame();  // frames 2..30
  // Steady state: a 16.7 ms frame holds one or two 10 ms steps.
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(perFrame[i] == 1 || perFrame[i] == 2) << i;
  // Frame 6 follows the 200 ms stall: every one of its 18 checks takes a
  // step, and never more than one.
  EXPECT_EQ(perFrame[4], 18u);
  EXPECT_GT(perFrame[5], 2u);
  for (size_t i = 8; i < perFrame.size(); ++i) EXPECT_TRUE(perFrame[i] == 1 || perFrame[i] == 2) << i;
  // Every step moved the reference by exactly 10 ms, and it has caught up.
  const uint64_t steps = StepsAtFrameEnd.back() - locksBefore;
  EXPECT_EQ(steps * 10, SoundRefTick - startRef);
  EXPECT_LT(LagAtFrameEnd, 10u);
}

TEST_F(EmulationTest, WithoutSoundDeviceTheScheduleRunsButNothingIsWritten) {
  HeadlessConfig config;
  config.SoundAvailable = false;
  StartUp(0, config);
  EXPECT_TRUE(HeadlessWarnings().empty());
  EXPECT_EQ(lpDS, nullptr);
  LoadImage(NopSledWithNmi(false));
  const uint32_t startRef = SystemTickCount();
  Run(12);
  EXPECT_EQ(HeadlessCallCount("SoundBufferLock"), 0u);
  EXPECT_GE(SoundRefTick - startRef, 180u);
}

TEST_F(EmulationTest, WriteSlotIsResynchronisedAt1024AndNotAt1023) {
  StartUp(0);
  PauseSound(false);
  HeadlessAdvanceClock(34);
  const uint32_t position = SoundBufferGetCurrentPosition(lpDSBStream);
  ASSERT_GT(position, 0u);
  WriteSlot = 1022;
  SoundStep();
  EXPECT_EQ(WriteSlot, 1023u);
  SoundStep();  // 1023: no resynchronisation
  EXPECT_EQ(WriteSlot, 1024u);
  SoundStep();  // 1024: from the play cursor, then one on
  EXPECT_EQ(WriteSlot, position / 882 + 4 + 1);
}

TEST_F(EmulationTest, ResumeStartsTheStreamAndPlacesTheWriterAhead) {
  StartUp(0);
  HeadlessAdvanceClock(500);
  PaletteDirty = 0;
  PauseSound(false);
  EXPECT_TRUE(SoundBufferIsPlaying(lpDSBStream));
  EXPECT_EQ(WriteSlot, SoundBufferGetCurrentPosition(lpDSBStream) / 882 + 4);
  EXPECT_EQ(SoundRefTick, SystemTickCount());
  EXPECT_NE(PaletteDirty, 0);
  PauseSound(true);
  EXPECT_FALSE(SoundBufferIsPlaying(lpDSBStream));
}

// --- machine reset ----------------------------------------------------------

TEST_F(EmulationTest, MachineResetSetsItsValuesAndLeavesMemoryTogglesAndHoldsAlone) {
  for (int mode : {0, 1}) {
    StartUp(mode);
    Memory[0x8000] = 0x5A;
    KeyTable[4].ToggleState = 0xFB;
    EscHold = 3;
    InputLatch00 = 0x12;
    HotkeyLatchA = 0;
    PaletteRamA.Data[7] = 9;
    PaletteRamA.Index = 5;
    NmiEnable = true;
    ReelSelect = true;
    LastClickButton = 4;
    HeadlessAdvanceClock(70000);  // the seed is the tick's low 16 bits
    ASSERT_TRUE(MachineReset());
    EXPECT_EQ(CursorX, 256);
    EXPECT_EQ(CursorY, mode == 1 ? 336 : 294);
    EXPECT_EQ(RandomSeed, static_cast<uint16_t>(SystemTickCount()));
    EXPECT_EQ(InputLatch00, 0xFF);
    EXPECT_EQ(HotkeyLatchA, 0xFF);
    EXPECT_EQ(PaletteRamA.Data[7], 0);
    EXPECT_EQ(PaletteRamA.Index, 0);
    EXPECT_FALSE(NmiEnable);
    EXPECT_FALSE(ReelSelect);
    EXPECT_EQ(LastClickButton, -1);
    EXPECT_EQ(Memory[0x8000], 0x5A);
    EXPECT_EQ(KeyTable[4].ToggleState, 0xFB);
    EXPECT_EQ(EscHold, 3);
    TearDown();
  }
}

// --- programs that spend no cycles ------------------------------------------

TEST_F(EmulationTest, RomOfHaltsStillEndsEverySliceAndTheRun) {
  StartUp(0);
  LoadImage(std::vector<uint8_t>(0x8000, 0x76));
  ObserveSlice = RecordSlice;
  Run(10);
  EXPECT_EQ(HeadlessFrame(), 10u);
  EXPECT_EQ(Slices.size(), 10u * 18u);
  EXPECT_TRUE(HeadlessExitPosted());
}

TEST_F(EmulationTest, RomOfInvalidOpcodesReportsEachOnceAndTheRunEnds) {
  StartUp(0);
  std::vector<uint8_t> rom(0x8000);
  for (size_t i = 0; i < rom.size(); i += 2) {
    rom[i] = 0xED;
    rom[i + 1] = 0x00;
  }
  LoadImage(rom);
  WarningCapture warnings;
  Run(1);
  // One frame walks through all 16384 pairs (free), then into zeroed RAM
  // (NOPs, which spend the rest of the frame).
  EXPECT_EQ(warnings.Count(), 16384u);
  ASSERT_FALSE(warnings.Texts().empty());
  EXPECT_EQ(warnings.Texts().front(), "Invalid Ins: 00 at PC=0002");
  Run(10);
  EXPECT_GE(HeadlessFrame(), 10u);
  EXPECT_TRUE(HeadlessExitPosted());
}

TEST_F(EmulationTest, HaltAndJumpBackCostFourteenCyclesAPass) {
  StartUp(0);
  const uint8_t loop[] = {0x76, 0x18, 0xFD};  // HALT; JR -3
  std::copy(std::begin(loop), std::end(loop), Memory);
  Z80Regs.PC = 0;
  CycleBudget = 14 * 10;
  int instructions = 0;
  while (CycleBudget > 0) {
    Z80Execute();
    ++instructions;
  }
  EXPECT_EQ(instructions, 20);
  EXPECT_EQ(CycleBudget, 0);
  EXPECT_EQ(Z80Regs.PC, 0);
}

}  // namespace
