// The sound device's set-up and teardown, and the key sound's record.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "runtime/key_sound.h"
#include "runtime/sound_output.h"
#include "runtime/volume.h"

namespace {

// Reads `size` bytes at `offset` of KeySoundImage as an unsigned little-endian number, lowest byte
// first. `size` may be at most 4, as a larger one would shift past the 32-bit result. The bytes 44
// AC 00 00 give 0xAC44, which is 44100.
uint32_t Field(size_t offset, size_t size) {
  uint32_t value = 0;
  for (size_t i = 0; i < size; ++i) value |= static_cast<uint32_t>(KeySoundImage[offset + i]) << (8 * i);
  return value;
}

// Samples follow the header at two bytes each, so sample 3 starts 6 bytes after it. The cast
// brings the sign back: 0xFFFF becomes -1.
int16_t Sample(size_t i) { return static_cast<int16_t>(Field(KeySoundHeaderSize + 2 * i, 2)); }

// Each sample is widened to int before abs, so -32768 gives 32768 instead of overflowing 16 bits.
int Peak(size_t first, size_t count) {
  int peak = 0;
  for (size_t i = first; i < first + count; ++i) peak = std::max(peak, std::abs(int{Sample(i)}));
  return peak;
}

TEST(KeySoundTest, RecordHasTheFormatAndADecayingTone) {
  EXPECT_EQ(Field(0, 2), 1u);
  EXPECT_EQ(Field(2, 2), 1u);
  EXPECT_EQ(Field(4, 4), 44100u);
  // The rates must agree with each other: 44100 samples of 2 bytes make 88200 bytes a second, and
  // one channel of 16 bits makes the 2-byte block.
  EXPECT_EQ(Field(8, 4), 88200u);
  EXPECT_EQ(Field(12, 2), 2u);
  EXPECT_EQ(Field(14, 2), 16u);
  EXPECT_EQ(Field(16, 2), 0u);
  EXPECT_EQ(Field(18, 4), 45612u);
  // The first 1000 samples must pass half of full scale (16383) and the last 1000 stay below 983,
  // which shows the decay without fixing the waveform.
  EXPECT_GT(Peak(0, 1000), 32767 / 2);
  EXPECT_LT(Peak(KeySoundSamples - 1000, 1000), 32767 * 3 / 100);
}

TEST(CreateSoundTest, EachFailingStepShowsItsOwnTextAndTeardownIsSafe) {
  struct Case {
    const char* Operation;
    const char* Text;
  };
  // Both buffer creations go through SoundCreateBuffer; the #2 entry expects the other text, so
  // the two failures are told apart.
  const Case cases[] = {
      {"SoundSetCooperativeLevel", "Sound Level Error"},
      {"SoundCreatePrimaryBuffer", "Primary Sound Buffer Error"},
      {"SoundBufferSetFormat", "Set Primary Format Error"},
      {"SoundCreateBuffer", "Protection Sound Buffer Error"},
      {"SoundCreateBuffer#2", "Secondary Sound Buffer Error"},
  };
  for (const Case& c : cases) {
    HeadlessConfig config;
    config.FailingOperations = {c.Operation};
    HeadlessReset(config);
    EXPECT_FALSE(CreateSound()) << c.Operation;
    EXPECT_EQ(HeadlessWarnings(), std::vector<std::string>{c.Text}) << c.Operation;
    // Called after a failed CreateSound on purpose: wherever set-up stopped, all four pointers
    // must end up null.
    ReleaseSound();
    EXPECT_EQ(lpDS, nullptr);
    EXPECT_EQ(lpDSBPrimary, nullptr);
    EXPECT_EQ(lpDSBKeySound, nullptr);
    EXPECT_EQ(lpDSBStream, nullptr);
  }
}

TEST(CreateSoundTest, MissingDeviceLeavesSoundOffSilently) {
  HeadlessConfig config;
  config.SoundAvailable = false;
  HeadlessReset(config);
  EXPECT_TRUE(CreateSound());
  EXPECT_TRUE(HeadlessWarnings().empty());
  EXPECT_EQ(lpDSBStream, nullptr);
  // These calls have no expectations of their own; with no device they must return without
  // touching a buffer.
  PlayKeySound();
  SoundStep();
  PauseSound(false);
  PauseSound(true);
  ReleaseSound();
}

TEST(CreateSoundTest, KeySoundPlaysItsSamplesOnce) {
  HeadlessReset();
  ASSERT_TRUE(CreateSound());
  PlayKeySound();
  HeadlessAdvanceClock(1000);
  const std::vector<int16_t>& played = HeadlessSoundPlayed();
  // The stream is not playing, so what was played is the key sound alone.
  ASSERT_GE(played.size(), KeySoundSamples);
  const auto first = std::find_if(played.begin(), played.end(), [](int16_t s) { return s != 0; });
  ASSERT_NE(first, played.end());
  const size_t start = static_cast<size_t>(first - played.begin());
  ASSERT_GE(played.size(), start + 100);
  // If the tone's first sample is 0, the search above stops at the second one, so the comparison
  // starts at Sample(1) instead of Sample(0).
  for (size_t i = 0; i < 100; ++i) EXPECT_EQ(played[start + i], Sample(i + (Sample(0) == 0 ? 1 : 0))) << i;
  EXPECT_FALSE(SoundBufferIsPlaying(lpDSBKeySound));
  ReleaseSound();
}

// The player's volume on the key sound (and the stream, by the same call):
// the peak of what was played follows the level; 0 and mute are silence.
TEST(VolumeTest, TheKeySoundPlaysAtThePlayersLevel) {
  struct Case {
    int Level;
    bool Mute;
    double Share;  // of the full-volume peak
  };
  // The level 100 case must stay first, because it sets fullPeak, which the later cases are
  // measured against.
  const Case cases[] = {{100, false, 1.0}, {50, false, 0.5}, {10, false, 0.1}, {0, false, 0.0}, {80, true, 0.0}};
  int fullPeak = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Level);
    Volume = c.Level;
    Muted = c.Mute;
    HeadlessReset();
    ASSERT_TRUE(CreateSound());
    PlayKeySound();
    HeadlessAdvanceClock(1000);
    int peak = 0;
    for (const int16_t s : HeadlessSoundPlayed()) peak = std::max(peak, std::abs(int{s}));
    if (c.Level == 100) fullPeak = peak;
    ASSERT_GT(fullPeak, 10000);
    // With a full peak of 20000, level 50 must land within 201 of 10000.
    EXPECT_NEAR(peak, fullPeak * c.Share, fullPeak * 0.01 + 1);
    ReleaseSound();
  }
  // Volume and Muted are globals that outlive the test, so they go back to full and unmuted for
  // the tests that follow.
  Volume = 100;
  Muted = false;
}

TEST(VolumeTest, StepsStayInRangeAndUnmute) {
  Volume = 95;
  Muted = true;
  StepVolume(VolumeStep);
  EXPECT_EQ(Volume, 100);
  EXPECT_FALSE(Muted);
  EXPECT_EQ(VolumeAttenuation(), 0);
  // Twelve steps are more than the way from 100 down to 0 needs, so the last ones press against
  // the lower limit.
  for (int i = 0; i < 12; ++i) StepVolume(-VolumeStep);
  EXPECT_EQ(Volume, 0);
  EXPECT_EQ(VolumeAttenuation(), -10000);
  StepVolume(VolumeStep);
  EXPECT_EQ(VolumeAttenuation(), -2000);  // a tenth of the amplitude: -20 dB
  ToggleMute();
  EXPECT_EQ(VolumeAttenuation(), -10000);
  Volume = 100;
  Muted = false;
}

}  // namespace
