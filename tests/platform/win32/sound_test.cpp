// DirectSound through the sound layer, as the runtime drives it: the stream
// of eight 10 ms slots at 44100 Hz, 16-bit mono, played looping, and a
// one-shot buffer. Needs a sound device: with_sound.sh gives it one under
// Wine (a PulseAudio null sink) and says so in SELVARINTH_SOUND_DEVICE, and
// then a DirectSound that cannot be made fails the tests; run without it
// and without a device, they are skipped.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "hidden_window.h"
#include "platform/sound.h"

namespace {

constexpr WaveFormat Pcm{1, 1, 44100, 88200, 2, 16, 0};
constexpr uint32_t SlotBytes = 882;            // 441 samples, 10 ms
constexpr uint32_t StreamBytes = 8 * SlotBytes;  // 80 ms

double Seconds() {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

class Win32Sound : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(window_.Handle(), nullptr);
    if (!SoundCreate(&sound_)) {
      const char* given = std::getenv("SELVARINTH_SOUND_DEVICE");
      ASSERT_FALSE(given && std::strcmp(given, "1") == 0) << "DirectSoundCreate failed though a sound server runs";
      GTEST_SKIP() << "DirectSoundCreate failed: no sound device here (under Wine: no sound server running)";
    }
    ASSERT_TRUE(SoundSetCooperativeLevel(sound_));
    ASSERT_TRUE(SoundCreatePrimaryBuffer(sound_, &primary_));
    ASSERT_TRUE(SoundBufferSetFormat(primary_, Pcm));
  }

  void TearDown() override {
    for (SoundBuffer* b : buffers_) SoundBufferRelease(b);
    SoundBufferRelease(primary_);
    SoundRelease(sound_);
  }

  SoundBuffer* Buffer(uint32_t bytes) {
    SoundBuffer* b = nullptr;
    EXPECT_TRUE(SoundCreateBuffer(sound_, bytes, Pcm, &b));
    if (b) buffers_.push_back(b);
    return b;
  }

  // Bytes the play cursor moved on while `seconds` passed, followed
  // closely enough that no turn of the ring is missed.
  static uint64_t BytesPlayedDuring(SoundBuffer* b, uint32_t size, double seconds) {
    uint64_t played = 0;
    uint32_t previous = SoundBufferGetCurrentPosition(b);
    const double end = Seconds() + seconds;
    while (Seconds() < end) {
      Sleep(1);
      const uint32_t now = SoundBufferGetCurrentPosition(b);
      played += (now + size - previous) % size;
      previous = now;
    }
    return played;
  }

  HiddenMainWindow window_;
  SoundObject* sound_ = nullptr;
  SoundBuffer* primary_ = nullptr;
  std::vector<SoundBuffer*> buffers_;
};

TEST_F(Win32Sound, LoopingStreamCursorRunsAtTheSampleRate) {
  SoundBuffer* stream = Buffer(StreamBytes);
  ASSERT_NE(stream, nullptr);
  EXPECT_FALSE(SoundBufferIsPlaying(stream));
  SoundBufferSetCurrentPosition(stream, 0);
  SoundBufferPlay(stream, true);
  EXPECT_TRUE(SoundBufferIsPlaying(stream));
  BytesPlayedDuring(stream, StreamBytes, 0.2);  // the device's start-up
  const double start = Seconds();
  const uint64_t played = BytesPlayedDuring(stream, StreamBytes, 1.0);
  const double rate = static_cast<double>(played) / (Seconds() - start);
  // 88200 bytes a second. The cursor moves in the mixer's steps and lags
  // a little on a busy machine (80000-88000 measured under Wine); a wrong
  // rate or sample size is off by half or more.
  EXPECT_GT(rate, 88200 * 0.75);
  EXPECT_LT(rate, 88200 * 1.25);
  // Played for a dozen turns of the ring, it still plays.
  EXPECT_TRUE(SoundBufferIsPlaying(stream));
  SoundBufferStop(stream);
  EXPECT_FALSE(SoundBufferIsPlaying(stream));
}

TEST_F(Win32Sound, StoppedCursorStaysWhereItWasSet) {
  SoundBuffer* stream = Buffer(StreamBytes);
  ASSERT_NE(stream, nullptr);
  SoundBufferSetCurrentPosition(stream, 3000);
  Sleep(30);
  EXPECT_EQ(SoundBufferGetCurrentPosition(stream), 3000u);
}

TEST_F(Win32Sound, OneShotBufferStopsAtItsEnd) {
  SoundBuffer* once = Buffer(4410);  // 25 ms
  ASSERT_NE(once, nullptr);
  SoundBufferSetVolume(once, 0);
  SoundBufferSetCurrentPosition(once, 0);
  SoundBufferPlay(once, false);
  EXPECT_TRUE(SoundBufferIsPlaying(once));
  const double end = Seconds() + 5.0;
  while (SoundBufferIsPlaying(once) && Seconds() < end) Sleep(5);
  EXPECT_FALSE(SoundBufferIsPlaying(once));
}

TEST_F(Win32Sound, LockAcrossTheEndComesInTwoParts) {
  SoundBuffer* stream = Buffer(StreamBytes);
  ASSERT_NE(stream, nullptr);
  // Half a slot before the end, one slot long.
  const uint32_t offset = StreamBytes - SlotBytes / 2;
  void* part1 = nullptr;
  void* part2 = nullptr;
  uint32_t bytes1 = 0, bytes2 = 0;
  ASSERT_TRUE(SoundBufferLock(stream, offset, SlotBytes, &part1, &bytes1, &part2, &bytes2, 0));
  ASSERT_NE(part1, nullptr);
  ASSERT_NE(part2, nullptr);
  EXPECT_EQ(bytes1, SlotBytes / 2);
  EXPECT_EQ(bytes2, SlotBytes - SlotBytes / 2);
  std::memset(part1, 0x11, bytes1);
  std::memset(part2, 0x22, bytes2);
  SoundBufferUnlock(stream, part1, bytes1, part2, bytes2);

  // The whole buffer: one part, the first written at its end, the second
  // at its start.
  ASSERT_TRUE(SoundBufferLock(stream, 0, 0, &part1, &bytes1, &part2, &bytes2, SoundLockEntireBuffer));
  ASSERT_EQ(bytes1, StreamBytes);
  EXPECT_EQ(part2, nullptr);
  EXPECT_EQ(bytes2, 0u);
  const auto* bytes = static_cast<const uint8_t*>(part1);
  std::vector<uint8_t> expected(StreamBytes, 0);
  std::memset(expected.data(), 0x22, SlotBytes - SlotBytes / 2);
  std::memset(expected.data() + offset, 0x11, SlotBytes / 2);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + StreamBytes), expected);
  SoundBufferUnlock(stream, part1, bytes1, part2, bytes2);
}

TEST_F(Win32Sound, LockWithinOneSlotIsOnePart) {
  SoundBuffer* stream = Buffer(StreamBytes);
  ASSERT_NE(stream, nullptr);
  void* part1 = nullptr;
  void* part2 = reinterpret_cast<void*>(1);
  uint32_t bytes1 = 0, bytes2 = 99;
  ASSERT_TRUE(SoundBufferLock(stream, 7 * SlotBytes, SlotBytes, &part1, &bytes1, &part2, &bytes2, 0));
  EXPECT_EQ(bytes1, SlotBytes);
  EXPECT_EQ(part2, nullptr);
  EXPECT_EQ(bytes2, 0u);
  SoundBufferUnlock(stream, part1, bytes1, nullptr, 0);
}

TEST_F(Win32Sound, BufferOfAnUnusableFormatIsRefused) {
  WaveFormat bad = Pcm;
  bad.BlockAlign = 0;
  SoundBuffer* b = reinterpret_cast<SoundBuffer*>(1);
  EXPECT_FALSE(SoundCreateBuffer(sound_, StreamBytes, bad, &b));
  EXPECT_EQ(b, nullptr);
}

}  // namespace
