// The headless input devices, system services, frame hook, warnings,
// failure injection and the PNG file.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/system.h"
#include "platform/warning.h"
#include "support/png_file.h"

namespace {

using Kind = HeadlessInputEvent::Kind;

// Gives each test a keyboard and a mouse, acquired and ready to read. Reading the keyboard state
// starts the next frame, while reading the mouse does not, so the tests step through a script by
// calling ReadKeys and look at the mouse when they choose.
class HeadlessInput : public ::testing::Test {
 protected:
  void SetUp() override {
    // The headless platform's state is shared by the whole process, so it is cleared before the
    // devices are made; frame numbers then count from this point.
    HeadlessReset();
    ASSERT_TRUE(InputCreate(&input_));
    ASSERT_TRUE(InputCreateKeyboard(input_, &keyboard_));
    ASSERT_TRUE(InputSetDataFormat(keyboard_));
    ASSERT_TRUE(InputSetCooperativeLevel(keyboard_));
    ASSERT_TRUE(InputSetBufferSize(keyboard_, 16));
    ASSERT_TRUE(InputCreateMouse(input_, &mouse_));
    ASSERT_TRUE(InputSetEventNotification(keyboard_));
    ASSERT_TRUE(InputSetEventNotification(mouse_));
    // Acquiring comes last, after the setup calls; a device that is not acquired refuses to give
    // its state.
    ASSERT_TRUE(InputAcquire(keyboard_));
    ASSERT_TRUE(InputAcquire(mouse_));
  }
  void TearDown() override { HeadlessReset(); }

  // One frame's input step: the keyboard, then the mouse.
  void ReadKeys() { ASSERT_TRUE(InputGetDeviceState(keyboard_, 256, keys_)); }
  // Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. The
  // record starts zeroed, so there is something defined to return if the read fails.
  MouseStateRecord ReadMouse() {
    MouseStateRecord m{};
    EXPECT_TRUE(InputGetDeviceState(mouse_, sizeof m, &m));
    return m;
  }

  InputObject* input_ = nullptr;
  InputDevice* keyboard_ = nullptr;
  InputDevice* mouse_ = nullptr;
  // Indexed by key code and refilled by ReadKeys: 0x80 while a key is held, 0 while it is up.
  uint8_t keys_[256] = {};
};

// The events are deliberately not in frame order, 3, 5, 4, 0: the frame number decides when one
// takes effect, not its place in the list. The event for frame 0 is already in force at the first
// read, which is frame 1.
TEST_F(HeadlessInput, KeysFollowTheScriptByFrame) {
  HeadlessSetInputScript({
      {3, Kind::KeyDown, KeyNumpad1},
      {5, Kind::KeyUp, KeyNumpad1},
      {4, Kind::KeyDown, KeyEscape},
      {0, Kind::KeyDown, KeyF8},
  });
  std::vector<std::vector<uint8_t>> seen;
  for (int frame = 1; frame <= 6; ++frame) {
    ReadKeys();
    EXPECT_EQ(HeadlessFrame(), static_cast<uint32_t>(frame));
    // The columns are Numpad1, Escape, F8 and F9. Numpad1 is down in frames 3 and 4 and up from 5,
    // Escape is down from 4, and F9 has no event and so stays 0.
    seen.push_back({keys_[KeyNumpad1], keys_[KeyEscape], keys_[KeyF8], keys_[KeyF9]});
  }
  const std::vector<std::vector<uint8_t>> expected = {
      {0, 0, 0x80, 0},    {0, 0, 0x80, 0},       {0x80, 0, 0x80, 0},
      {0x80, 0x80, 0x80, 0}, {0, 0x80, 0x80, 0}, {0, 0x80, 0x80, 0},
  };
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(HeadlessKeyboardState()[KeyEscape], 0x80);
}

// Motion is relative and used up by a mouse read, whereas a button is a state that lasts until its
// next event. In frame 1 the two moves add up to 10 + 3 = 13 and -5 + 2 = -3.
TEST_F(HeadlessInput, MouseMotionAddsUpUntilTheNextMouseRead) {
  HeadlessSetInputScript({
      {1, Kind::MouseMove, 10, -5},
      {1, Kind::MouseMove, 3, 2},
      {2, Kind::ButtonDown, 0},
      {3, Kind::MouseMove, -1, 1},
      {4, Kind::MouseMove, 100, 100},
      {5, Kind::ButtonUp, 0},
  });
  ReadKeys();  // frame 1
  MouseStateRecord m = ReadMouse();
  EXPECT_EQ(m.X, 13);
  EXPECT_EQ(m.Y, -3);
  EXPECT_EQ(m.Z, 0);
  EXPECT_EQ(m.Buttons[0], 0);
  ReadKeys();  // frame 2
  m = ReadMouse();
  // The first read took the motion of frame 1 and frame 2 has none, so zero is expected rather
  // than 13 again.
  EXPECT_EQ(m.X, 0);
  EXPECT_EQ(m.Y, 0);
  EXPECT_EQ(m.Buttons[0], 0x80);
  // Frames 3 and 4 without a mouse read (keyboard mode): the motion waits.
  ReadKeys();
  ReadKeys();
  ReadKeys();  // frame 5
  m = ReadMouse();
  // The moves of frames 3 and 4 were kept: -1 + 100 = 99 across and 1 + 100 = 101 down. The button
  // was released in frame 5, so this read sees it up.
  EXPECT_EQ(m.X, 99);
  EXPECT_EQ(m.Y, 101);
  EXPECT_EQ(m.Buttons[0], 0);
}

TEST_F(HeadlessInput, UnacquiredDevicesDoNotRead) {
  InputUnacquire(mouse_);
  MouseStateRecord m{};
  EXPECT_FALSE(InputGetDeviceState(mouse_, sizeof m, &m));
  // Acquiring again is enough; the device need not be created or set up a second time.
  EXPECT_TRUE(InputAcquire(mouse_));
  EXPECT_TRUE(InputGetDeviceState(mouse_, sizeof m, &m));
  // The keyboard is still acquired, so the size alone makes this read fail.
  EXPECT_FALSE(InputGetDeviceState(keyboard_, 255, keys_)) << "a keyboard state is 256 bytes";
}

// Each device is unacquired before its release, and the input object goes last, after both devices
// made from it.
TEST_F(HeadlessInput, ReleaseInTheRuntimesOrder) {
  InputUnacquire(mouse_);
  InputDeviceRelease(mouse_);
  InputUnacquire(keyboard_);
  InputDeviceRelease(keyboard_);
  InputRelease(input_);
  EXPECT_EQ(HeadlessCallCount("InputDeviceRelease"), 2u);
}

// --- failure injection ----------------------------------------------------------

TEST(HeadlessFailures, NamedOperationsFail) {
  HeadlessConfig config;
  // A plain name fails every call of that operation; a name with #n fails only the nth call,
  // counted from 1 for each operation separately.
  config.FailingOperations = {"SurfaceCreatePrimary", "SurfaceCreateOffscreen#2", "InputCreateMouse",
                              "SoundCreateBuffer#2", "SurfaceLock#1"};
  HeadlessReset(config);
  DisplayObject* d = nullptr;
  ASSERT_TRUE(DisplayCreate(&d));
  ASSERT_TRUE(DisplaySetMode(d, 640, 480));
  Surface* s = nullptr;
  EXPECT_FALSE(SurfaceCreatePrimary(d, 2, &s));
  EXPECT_FALSE(SurfaceCreatePrimary(d, 2, &s)) << "a plain name fails every call";
  // A failed creation leaves the caller's pointer null.
  EXPECT_EQ(s, nullptr);
  Surface* a = nullptr;
  Surface* b = nullptr;
  Surface* c = nullptr;
  EXPECT_TRUE(SurfaceCreateOffscreen(d, 24, 32, true, &a));
  EXPECT_FALSE(SurfaceCreateOffscreen(d, 24, 32, true, &b));
  EXPECT_EQ(b, nullptr);
  // Only the second call was to fail, so the third succeeds again.
  EXPECT_TRUE(SurfaceCreateOffscreen(d, 24, 32, true, &c));
  uint8_t* pixels = nullptr;
  int pitch = 0;
  // SurfaceLock#1 makes the first lock fail and the second, on the same surface, succeed: the
  // failure belongs to the call, not to the surface.
  EXPECT_FALSE(SurfaceLock(a, &pixels, &pitch));
  EXPECT_TRUE(SurfaceLock(a, &pixels, &pitch));
  // The failed call is counted as well, which is what makes the #n numbering follow the calls
  // made.
  EXPECT_EQ(HeadlessCallCount("SurfaceCreateOffscreen"), 3u);

  InputObject* input = nullptr;
  InputDevice* keyboard = nullptr;
  InputDevice* mouse = nullptr;
  ASSERT_TRUE(InputCreate(&input));
  EXPECT_TRUE(InputCreateKeyboard(input, &keyboard));
  EXPECT_FALSE(InputCreateMouse(input, &mouse));

  SoundObject* sound = nullptr;
  SoundBuffer* first = nullptr;
  SoundBuffer* second = nullptr;
  ASSERT_TRUE(SoundCreate(&sound));
  // 16-bit mono PCM: 2 bytes a sample, so 44100 samples a second make 88200 bytes.
  const WaveFormat pcm{1, 1, 44100, 88200, 2, 16, 0};
  EXPECT_TRUE(SoundCreateBuffer(sound, 45612, pcm, &first));
  EXPECT_FALSE(SoundCreateBuffer(sound, 7056, pcm, &second));
  HeadlessReset();
}

// Without a configuration the reset goes back to no failures, so one test's injected failures
// cannot reach the next.
TEST(HeadlessFailures, ResetForgetsTheFailures) {
  HeadlessConfig config;
  config.FailingOperations = {"DisplayCreate"};
  HeadlessReset(config);
  DisplayObject* d = nullptr;
  EXPECT_FALSE(DisplayCreate(&d));
  HeadlessReset();
  EXPECT_TRUE(DisplayCreate(&d));
  HeadlessReset();
}

// --- system, frame hook, warnings ---------------------------------------------------

std::atomic<int> ThreadRuns{0};
// The frame hook captures nothing and so records into these globals. HookFrames and HookTimes grow
// together: the same index in both belongs to the same call.
std::vector<uint32_t> HookFrames;
std::vector<uint64_t> HookTimes;

TEST(HeadlessSystem, ThreadsStartAndJoin) {
  HeadlessReset();
  ThreadRuns = 0;
  // The counter is atomic because the new thread adds to it while the test's thread reads it.
  ASSERT_TRUE(SystemStartThread([] {
    ThreadRuns += 1;
    SystemPostExitCommand();
  }));
  // Without the join the checks below could run before the thread has done its work.
  HeadlessJoinThreads();
  EXPECT_EQ(ThreadRuns, 1);
  EXPECT_TRUE(HeadlessExitPosted());
  HeadlessReset();
  EXPECT_FALSE(HeadlessExitPosted());
}

// A frame's hook runs at its first flip or, when it had none, at the keyboard read that begins the
// next frame. Here frame 1 is reported by a flip, frame 2 by the read that starts frame 3, and
// frame 3 by the last flip.
TEST(HeadlessSystem, FrameHookRunsOnceForEveryFrameWhenItsPictureIsShown) {
  HeadlessReset();
  HookFrames.clear();
  HookTimes.clear();
  HeadlessSetFrameHook([](uint32_t frame) {
    HookFrames.push_back(frame);
    HookTimes.push_back(HeadlessNowMicroseconds());
  });
  DisplayObject* d = nullptr;
  Surface* primary = nullptr;
  InputObject* input = nullptr;
  InputDevice* keyboard = nullptr;
  ASSERT_TRUE(DisplayCreate(&d));
  ASSERT_TRUE(DisplaySetMode(d, 64, 64));
  ASSERT_TRUE(SurfaceCreatePrimary(d, 2, &primary));
  ASSERT_TRUE(InputCreate(&input));
  ASSERT_TRUE(InputCreateKeyboard(input, &keyboard));
  ASSERT_TRUE(InputAcquire(keyboard));
  uint8_t keys[256];
  for (int i = 0; i < 8; ++i) SurfaceFlip(primary);  // no frame yet: no hook
  EXPECT_TRUE(HookFrames.empty());
  InputGetDeviceState(keyboard, 256, keys);  // frame 1
  DisplayWaitForVerticalBlank(d);            // a wait is not a flip
  EXPECT_TRUE(HookFrames.empty());
  SurfaceFlip(primary);
  SurfaceFlip(primary);  // the second flip of the frame: no second call
  InputGetDeviceState(keyboard, 256, keys);  // frame 2
  DisplayWaitForVerticalBlank(d);
  InputGetDeviceState(keyboard, 256, keys);  // frame 3 (as the help screen polls): frame 2 is what shows now
  EXPECT_EQ(HookFrames, (std::vector<uint32_t>{1, 2}));
  SurfaceFlip(primary);
  EXPECT_EQ(HookFrames, (std::vector<uint32_t>{1, 2, 3}));
  // Flips and waits each move the clock by one period of 1/60 s. Eight early flips, a wait and a
  // flip make 10 periods, 166666 us; another flip and a wait make 12, 200000 us.
  EXPECT_EQ(HookTimes[0], 10u * 1000000u / 60u);
  EXPECT_EQ(HookTimes[1], 12u * 1000000u / 60u);
  HeadlessReset();
}

TEST(HeadlessSystem, OnlyTheFirstWarningsAreKeptButAllAreCounted) {
  HeadlessReset();
  // More than three times what is kept, so the list must stop growing while the count and the
  // latest text go on.
  const uint64_t shown = HeadlessWarningsKept * 3 + 7;
  // The cast makes the argument match %llu on hosts where uint64_t is unsigned long.
  for (uint64_t i = 0; i < shown; ++i) ShowWarning("report %llu", static_cast<unsigned long long>(i));
  EXPECT_EQ(HeadlessWarnings().size(), HeadlessWarningsKept);
  EXPECT_EQ(HeadlessWarnings().front(), "report 0");
  EXPECT_EQ(HeadlessWarningCount(), shown);
  // The latest text is held apart from the kept list, which ended long before this report.
  EXPECT_EQ(HeadlessLatestWarning(), "report " + std::to_string(shown - 1));
  HeadlessReset();
  EXPECT_EQ(HeadlessWarningCount(), 0u);
  EXPECT_EQ(HeadlessLatestWarning(), "");
}

TEST(HeadlessSystem, WarningsAreRecordedAndAnsweredAtOnce) {
  HeadlessReset();
  ShowWarning("Can Not Create %s", "Primary Surface");
  ShowWarning("second");
  EXPECT_EQ(HeadlessWarnings(), (std::vector<std::string>{"Can Not Create Primary Surface", "second"}));
  HeadlessReset();
  EXPECT_TRUE(HeadlessWarnings().empty());
}

// --- the PNG -----------------------------------------------------------------------

TEST(HeadlessPng, VisibleScreenThroughThePalette) {
  HeadlessReset();
  DisplayObject* d = nullptr;
  Surface* primary = nullptr;
  Surface* back = nullptr;
  Palette* palette = nullptr;
  ASSERT_TRUE(DisplayCreate(&d));
  ASSERT_TRUE(DisplaySetMode(d, 40, 20));
  ASSERT_TRUE(SurfaceCreatePrimary(d, 2, &primary));
  ASSERT_TRUE(SurfaceGetBackBuffer(primary, &back));
  PaletteEntry entries[256] = {};
  entries[1] = {255, 0, 0, 0};
  entries[2] = {0, 0, 255, 0};
  ASSERT_TRUE(PaletteCreate(d, entries, &palette));
  ASSERT_TRUE(SurfaceSetPalette(primary, palette));
  SurfaceFill(back, nullptr, 1);
  // Right and bottom are exclusive: the rectangle covers x 30 to 39 and y 10 to 19, the bottom
  // right corner of the 40 x 20 screen.
  const Rect corner{30, 10, 40, 20};
  SurfaceFill(back, &corner, 2);
  SurfaceFlip(primary);
  SurfaceFill(back, nullptr, 0);  // drawing not shown yet

  const auto path = std::filesystem::temp_directory_path() / "selvarinth_headless_test.png";
  std::string error;
  ASSERT_TRUE(HeadlessWritePng(path.string(), &error)) << error;

  PngPicture image;
  ASSERT_TRUE(ReadPng(path, image, &error)) << error;
  EXPECT_EQ(image.Width, 40);
  EXPECT_EQ(image.Height, 20);
  // Stored as the screen's indices with the palette's 256 colours.
  EXPECT_TRUE(image.Indexed);
  EXPECT_EQ(image.PaletteSize, 256);
  ASSERT_EQ(image.Indices.size(), 40u * 20u);
  EXPECT_EQ(image.Indices[0], 1);
  // Row 10, column 30 is index 430, the first pixel of the blue corner.
  EXPECT_EQ(image.Indices[10 * 40 + 30], 2);
  // A reference into image, so image has to outlive it; the file itself is no longer needed once
  // it has been read.
  const std::vector<uint8_t>& rgb = image.Rgb;
  std::filesystem::remove(path);
  auto pixel = [&](int x, int y) {
    const uint8_t* p = &rgb[(y * 40 + x) * 3];
    return std::vector<int>{p[0], p[1], p[2]};
  };
  EXPECT_EQ(pixel(0, 0), (std::vector<int>{255, 0, 0}));
  // The pixel just left of the corner, where a rectangle one column too wide would show.
  EXPECT_EQ(pixel(29, 19), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(pixel(30, 10), (std::vector<int>{0, 0, 255}));
  EXPECT_EQ(pixel(39, 19), (std::vector<int>{0, 0, 255}));

  EXPECT_FALSE(HeadlessWritePng("/nonexistent-folder/x.png", &error));
  EXPECT_FALSE(error.empty());
  HeadlessReset();
  // The reset took the screen away, so even a path that worked before must now be refused.
  EXPECT_FALSE(HeadlessWritePng(path.string(), &error)) << "nothing on the screen";
}

// Pictures queued while the screen changes: each file holds the screen as
// it was when queued, and a file that cannot be written is reported by the
// finish, with its path, in the order queued.
TEST(HeadlessPng, QueuedPicturesAreTheScreenWhenQueued) {
  HeadlessReset();
  DisplayObject* d = nullptr;
  Surface* primary = nullptr;
  Surface* back = nullptr;
  Palette* palette = nullptr;
  ASSERT_TRUE(DisplayCreate(&d));
  ASSERT_TRUE(DisplaySetMode(d, 16, 8));
  ASSERT_TRUE(SurfaceCreatePrimary(d, 2, &primary));
  ASSERT_TRUE(SurfaceGetBackBuffer(primary, &back));
  PaletteEntry entries[256] = {};
  // Red equals the index, so the first byte of a decoded picture tells which fill it shows.
  for (int e = 0; e < 256; ++e) entries[e] = {static_cast<uint8_t>(e), 0, static_cast<uint8_t>(255 - e), 0};
  ASSERT_TRUE(PaletteCreate(d, entries, &palette));
  ASSERT_TRUE(SurfaceSetPalette(primary, palette));
  const auto dir = std::filesystem::temp_directory_path() / "selvarinth_headless_png_queue";
  // Clears what an interrupted earlier run may have left, so that each file read below was written
  // by this one.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::string error;
  // The next turn draws over the screen at once, possibly before the file is written, so queueing
  // has to take its own copy of the pixels.
  for (uint32_t i = 0; i < 100; ++i) {
    SurfaceFill(back, nullptr, static_cast<uint8_t>(i));
    SurfaceFlip(primary);
    // Queueing the bad path still succeeds; its failure comes out only in the results of
    // HeadlessFinishPngs.
    const std::string path = i == 50 ? "/nonexistent-folder/x.png" : (dir / (std::to_string(i) + ".png")).string();
    ASSERT_TRUE(HeadlessQueuePng(path, i, &error)) << error;
  }
  const std::vector<HeadlessPngResult> results = HeadlessFinishPngs();
  ASSERT_EQ(results.size(), 100u);
  for (uint32_t i = 0; i < 100; ++i) {
    // Tag is the number given when queueing. It equals the position here because results keep the
    // queue's order, with the failed one in its place.
    EXPECT_EQ(results[i].Tag, i);
    if (i == 50) {
      EXPECT_NE(results[i].Error.find("/nonexistent-folder/x.png"), std::string::npos);
      continue;
    }
    EXPECT_EQ(results[i].Error, "") << i;
    PngPicture image;
    ASSERT_TRUE(ReadPng(dir / (std::to_string(i) + ".png"), image, &error)) << error;
    EXPECT_EQ(image.Indices, std::vector<uint8_t>(16 * 8, static_cast<uint8_t>(i))) << i;
    EXPECT_EQ(image.Rgb[0], i);
  }
  // Finishing hands over the results once, so a second call has none to give.
  EXPECT_TRUE(HeadlessFinishPngs().empty());
  std::filesystem::remove_all(dir);
  HeadlessReset();
  EXPECT_FALSE(HeadlessQueuePng((dir / "none.png").string(), 0, &error)) << "nothing on the screen";
}

// A whole screen of every index in every colour, written twice (the
// encoder keeps its buffers between pictures): read back, the indices are
// the screen's and the colours those of the screen through its palette.
TEST(HeadlessPng, EveryPixelAndColourSurvivesTheRoundTrip) {
  HeadlessReset();
  DisplayObject* d = nullptr;
  Surface* primary = nullptr;
  Surface* back = nullptr;
  Palette* palette = nullptr;
  ASSERT_TRUE(DisplayCreate(&d));
  ASSERT_TRUE(DisplaySetMode(d, 640, 480));
  ASSERT_TRUE(SurfaceCreatePrimary(d, 2, &primary));
  ASSERT_TRUE(SurfaceGetBackBuffer(primary, &back));
  uint32_t seed = 1;
  // A fixed seed makes each run draw the same picture. The unsigned product may wrap, and bits 16
  // to 23 are returned: the first step gives 1103527590, whose byte there is 198.
  auto next = [&] { return seed = seed * 1103515245u + 12345u, static_cast<uint8_t>(seed >> 16); };
  PaletteEntry entries[256];
  // Braces evaluate their values from left to right, so red, green and blue take the numbers in a
  // fixed order.
  for (PaletteEntry& e : entries) e = {next(), next(), next(), 0};
  ASSERT_TRUE(PaletteCreate(d, entries, &palette));
  ASSERT_TRUE(SurfaceSetPalette(primary, palette));
  const auto path = std::filesystem::temp_directory_path() / "selvarinth_headless_test_full.png";
  for (int picture = 0; picture < 2; ++picture) {
    uint8_t* pixels = nullptr;
    int pitch = 0;
    ASSERT_TRUE(SurfaceLock(back, &pixels, &pitch));
    // Runs of one index and noise, as a game's picture has both.
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) pixels[y * pitch + x] = y % 3 == picture ? next() : static_cast<uint8_t>(x / 5 + y);
    SurfaceUnlock(back);
    SurfaceFlip(primary);
    std::string error;
    ASSERT_TRUE(HeadlessWritePng(path.string(), &error)) << error;
    PngPicture image;
    ASSERT_TRUE(ReadPng(path, image, &error)) << error;
    std::filesystem::remove(path);
    ASSERT_TRUE(image.Indexed);
    ASSERT_EQ(image.Width, 640);
    ASSERT_EQ(image.Height, 480);
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(HeadlessScreenRgb(rgb));
    EXPECT_TRUE(image.Rgb == rgb) << "picture " << picture;
    // Compares the picture as one run of bytes, which is right only while the screen's pitch
    // equals its width of 640.
    EXPECT_EQ(std::memcmp(image.Indices.data(), HeadlessScreenPixels(), image.Indices.size()), 0) << picture;
  }
  HeadlessReset();
}

}  // namespace
