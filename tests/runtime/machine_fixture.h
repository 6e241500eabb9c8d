#pragma once
// A whole machine on the headless backend: input, sound and display set up
// as start-up does, every piece of run state back at its program-start
// value, and helpers to load a program and run the emulation thread for a
// number of frames. Shared by the runtime and video tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "board/memory.h"
#include "board/ports.h"
#include "cpu/z80.h"
#include "data/game_image.h"
#include "platform/headless/headless.h"
#include "platform/system.h"
#include "runtime/controls.h"
#include "runtime/emulation.h"
#include "runtime/input.h"
#include "runtime/sound_output.h"
#include "runtime/volume.h"
#include "tools/game_image_builder.h"
#include "video/compose.h"
#include "video/display.h"
#include "video/notice.h"

namespace machine {

inline KeyRecord InitialKeyTable[KeyTableRows + 1];
inline bool InitialKeyTableSaved = false;

// Frame after whose picture the run is stopped (RunFlag cleared), 0 for never.
inline uint32_t StopAfterFrame = 0;
inline void (*ExtraFrameHook)(uint32_t frame) = nullptr;

inline void FrameHook(uint32_t frame) {
  if (ExtraFrameHook) ExtraFrameHook(frame);
  if (StopAfterFrame != 0 && frame >= StopAfterFrame) RunFlag = 0;
}

// Program-start values of everything the runtime and video keep between runs.
inline void ResetRunState(int controlMode) {
  if (!InitialKeyTableSaved) {
    std::memcpy(InitialKeyTable, KeyTable, sizeof KeyTable);
    InitialKeyTableSaved = true;
  }
  std::memcpy(KeyTable, InitialKeyTable, sizeof KeyTable);
  ControlMode = controlMode;
  FrameShown = 1;
  FrameRedrawCount = 6;
  F2WasDown = 0;
  FramePeriodMs = LongestFramePeriodMs;
  EscHold = KeyHold = HelpHold = 0;
  StopLatch = 0xFF;
  std::memset(KeyState, 0, sizeof KeyState);
  MouseState = {};
  std::memset(SlotReady, 0, sizeof SlotReady);
  FadeCounter = 0;
  PaletteDirty = 0;
  WriteSlot = 0;
  std::memset(SoundBlock, 0, sizeof SoundBlock);
  std::memset(Memory, 0, sizeof Memory);
  std::memset(TileGraphics, 0, sizeof TileGraphics);
  std::memset(ReelGraphics, 0, sizeof ReelGraphics);
  ObserveSlice = nullptr;
  StopAfterFrame = 0;
  ExtraFrameHook = nullptr;
  BuiltInControls("keypad", ControlsInForce);
  ControlsDown = ControlsPressed = 0;
  JoystickState = {};
  OnProgramControl = nullptr;
  Volume = 100;
  Muted = false;
  NoticeFramesLeft = 0;
  RunFlag = 1;
}

// Fills Memory, ReelGraphics and TileGraphics as LoadGameImage does, from a
// game image built out of the three parts.
inline void LoadImage(const std::vector<uint8_t>& rom, const std::vector<uint8_t>& reels = {},
                      const std::vector<uint8_t>& tiles = {}) {
  std::vector<uint8_t> image;
  std::string error;
  ASSERT_TRUE(BuildGameImage(rom, reels, tiles, image, error)) << error;
  ASSERT_EQ(UnpackGameImage(image.data(), image.size(), "test image"), 1);
}

class MachineTest : public ::testing::Test {
 protected:
  // Start-up's order: input, sound, display, machine reset.
  void StartUp(int controlMode, const HeadlessConfig& config = {}) {
    HeadlessReset(config);
    ResetRunState(controlMode);
    ASSERT_TRUE(CreateInput());
    ASSERT_TRUE(CreateSound());
    ASSERT_EQ(SetUpDisplay(), 1);
    ASSERT_TRUE(MachineReset());
    HeadlessSetFrameHook(FrameHook);
  }

  void TearDown() override {
    HeadlessSetFrameHook(nullptr);
    ObserveSlice = nullptr;
    ShutDownDisplay();
    ReleaseSound();
    ReleaseInput();
  }

  // Runs the emulation thread's function here until it ends; with `frames`
  // the run is ended (as a deactivation would) after that frame's picture.
  static void Run(uint32_t frames = 0) {
    StopAfterFrame = frames;
    RunFlag = 1;
    EmulationThread();
  }

  static void Script(std::vector<HeadlessInputEvent> events) { HeadlessSetInputScript(std::move(events)); }
};

}  // namespace machine
