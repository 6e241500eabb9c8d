// The headless sound device: play cursors against the virtual clock, the
// recording of looping and one-shot buffers, locks, and the WAV file.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/display.h"
#include "platform/headless/headless.h"
#include "platform/sound.h"

namespace {

// One channel of 16 bits makes a sample 2 bytes (88200 = 44100 x 2), so the tests double a sample
// count to get a byte offset.
constexpr WaveFormat Pcm{1, 1, 44100, 88200, 2, 16, 0};

// SetUp starts the device with the default config. A test that needs another config calls Start
// again, which resets the platform and overwrites the three handles.
class HeadlessSound : public ::testing::Test {
 protected:
  void SetUp() override { Start({}); }
  void TearDown() override { HeadlessReset(); }

  // The reset comes first, so that the display and the sound device are created under the new
  // config. A failed ASSERT returns from Start alone; when SetUp is the caller, googletest then
  // skips the test body.
  void Start(const HeadlessConfig& config) {
    HeadlessReset(config);
    ASSERT_TRUE(DisplayCreate(&display_));
    ASSERT_TRUE(SoundCreate(&sound_));
    ASSERT_TRUE(SoundSetCooperativeLevel(sound_));
    ASSERT_TRUE(SoundCreatePrimaryBuffer(sound_, &primary_));
    ASSERT_TRUE(SoundBufferSetFormat(primary_, Pcm));
  }

  // Makes a buffer exactly as long as the samples and fills it through a lock. The size of 3528
  // used below is 7056 bytes, or 80 ms: eight slots of 441 samples (882 bytes, 10 ms).
  SoundBuffer* Buffer(const std::vector<int16_t>& samples) {
    SoundBuffer* b = nullptr;
    EXPECT_TRUE(SoundCreateBuffer(sound_, static_cast<uint32_t>(samples.size() * 2), Pcm, &b));
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    // With this flag the lock covers the buffer although offset and size are 0. It starts at the
    // beginning and so cannot wrap, hence no second part.
    EXPECT_TRUE(SoundBufferLock(b, 0, 0, &p1, &n1, &p2, &n2, SoundLockEntireBuffer));
    EXPECT_EQ(n1, samples.size() * 2);
    EXPECT_EQ(p2, nullptr);
    std::memcpy(p1, samples.data(), n1);
    SoundBufferUnlock(b, p1, n1, p2, n2);
    return b;
  }

  // Waiting for the blank is what moves the virtual clock on. At 60 Hz each wait is worth 735
  // samples.
  void Refresh(int times = 1) {
    for (int i = 0; i < times; ++i) DisplayWaitForVerticalBlank(display_);
  }

  // Samples of the time line up to the clock now.
  static size_t SamplesNow() { return static_cast<size_t>(HeadlessNowMicroseconds() * 44100 / 1000000); }

  DisplayObject* display_ = nullptr;
  SoundObject* sound_ = nullptr;
  SoundBuffer* primary_ = nullptr;
};

// A plain TEST, since the fixture's Start asserts that SoundCreate succeeds. The last reset puts
// the default config back for the tests that follow.
TEST(HeadlessSoundDevice, UnavailableDeviceFails) {
  HeadlessConfig config;
  config.SoundAvailable = false;
  HeadlessReset(config);
  // A start value other than null, so that the check below proves that a failed create clears the
  // pointer.
  SoundObject* sound = reinterpret_cast<SoundObject*>(1);
  EXPECT_FALSE(SoundCreate(&sound));
  EXPECT_EQ(sound, nullptr);
  HeadlessReset();
}

TEST_F(HeadlessSound, RefusesOtherFormats) {
  SoundBuffer* b = nullptr;
  WaveFormat stereo = Pcm;
  stereo.Channels = 2;
  EXPECT_FALSE(SoundCreateBuffer(sound_, 7056, stereo, &b));
  EXPECT_EQ(b, nullptr);
}

TEST_F(HeadlessSound, PlayPositionFollowsTheClockAndWraps) {
  SoundBuffer* stream = Buffer(std::vector<int16_t>(3528, 0));  // 7056 bytes
  EXPECT_EQ(SoundBufferGetCurrentPosition(stream), 0u);
  Refresh();  // not playing: the cursor stays
  EXPECT_EQ(SoundBufferGetCurrentPosition(stream), 0u);

  SoundBufferSetCurrentPosition(stream, 0);
  SoundBufferPlay(stream, true);
  // Read with no clock step since Play, so it is the time at which the cursor began to move.
  const size_t start = SamplesNow();
  Refresh();
  EXPECT_TRUE(SoundBufferIsPlaying(stream));
  EXPECT_EQ(SoundBufferGetCurrentPosition(stream), (SamplesNow() - start) * 2);
  EXPECT_EQ(SoundBufferGetCurrentPosition(stream), 735u * 2);  // 1/60 s
  // 80 ms of buffer: after 5 refreshes (3675 samples) it has wrapped once.
  Refresh(4);
  EXPECT_EQ(SoundBufferGetCurrentPosition(stream), (SamplesNow() - start) % 3528 * 2);
  EXPECT_TRUE(SoundBufferIsPlaying(stream));
  // A jump of the clock moves it too.
  HeadlessAdvanceClock(10);
  EXPECT_EQ(SoundBufferGetCurrentPosition(stream), (SamplesNow() - start) % 3528 * 2);

  SoundBufferStop(stream);
  // This is in bytes. The check after the restart therefore doubles the samples before it adds
  // them, and wraps at 7056 bytes and not at 3528 samples.
  const uint32_t stopped = SoundBufferGetCurrentPosition(stream);
  Refresh(3);
  EXPECT_EQ(SoundBufferGetCurrentPosition(stream), stopped);
  EXPECT_FALSE(SoundBufferIsPlaying(stream));
  // Play starts from where the cursor is.
  SoundBufferPlay(stream, true);
  const size_t restart = SamplesNow();
  Refresh();
  EXPECT_EQ(SoundBufferGetCurrentPosition(stream), (stopped + (SamplesNow() - restart) * 2) % 7056);
}

// The loop is far shorter than a refresh: 735 samples are 183 rounds and 3 samples more. The next
// refresh must then begin with the value 4, so the ramp breaks if the cursor is not carried over
// between refreshes.
TEST_F(HeadlessSound, RecordingOfALoopingBuffer) {
  // One slot of a ramp 1..4, looping.
  SoundBuffer* loop = Buffer({1, 2, 3, 4});
  Refresh(2);  // silence before it plays
  const size_t silentUntil = SamplesNow();
  SoundBufferPlay(loop, true);
  Refresh(3);
  const std::vector<int16_t>& played = HeadlessSoundPlayed();
  EXPECT_EQ(HeadlessSoundStartSample(), 0u);
  ASSERT_EQ(played.size(), SamplesNow()) << "continuous from the device's creation";
  for (size_t i = 0; i < silentUntil; ++i) ASSERT_EQ(played[i], 0) << i;
  for (size_t i = silentUntil; i < played.size(); ++i)
    ASSERT_EQ(played[i], static_cast<int16_t>((i - silentUntil) % 4 + 1)) << i;
}

// The stream alone gives 1000. Under the one-shot, even samples give 1000 - 5 = 995 and odd ones
// 1000 + 32000 = 33000, which must saturate at 32767 and not wrap to a negative value.
TEST_F(HeadlessSound, RecordingOfAOneShotMixedWithTheStream) {
  SoundBuffer* stream = Buffer(std::vector<int16_t>(3528, 1000));
  std::vector<int16_t> key(1000);
  for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<int16_t>(i % 2 ? 32000 : -5);
  SoundBuffer* once = Buffer(key);
  SoundBufferPlay(stream, true);
  Refresh();
  const size_t keyStart = SamplesNow();
  // Volume 0 is no attenuation, which is why the expected sums use the key's samples unscaled.
  SoundBufferSetVolume(once, 0);
  SoundBufferSetCurrentPosition(once, 0);
  SoundBufferPlay(once, false);
  // The 1000 samples end 265 into the second refresh, so the mixing has to stop the one-shot in
  // the middle of a step. Its cursor then goes back to 0.
  Refresh(3);  // 2205 samples: the one-shot ends within them
  EXPECT_FALSE(SoundBufferIsPlaying(once));
  EXPECT_EQ(SoundBufferGetCurrentPosition(once), 0u);
  EXPECT_TRUE(SoundBufferIsPlaying(stream));
  const std::vector<int16_t>& played = HeadlessSoundPlayed();
  ASSERT_EQ(played.size(), SamplesNow());
  for (size_t i = 0; i < played.size(); ++i) {
    int expected = 1000;
    if (i >= keyStart && i < keyStart + key.size()) {
      expected += key[i - keyStart];
      if (expected > 32767) expected = 32767;  // saturated
    }
    ASSERT_EQ(played[i], expected) << i;
  }
}

TEST_F(HeadlessSound, VolumeAttenuates) {
  SoundBuffer* b = Buffer(std::vector<int16_t>(100, 10000));
  // The volume is in hundredths of a decibel: 10^(-6/20) = 0.50119, and 10000 x 0.50119 = 5011.9.
  // The expected 5012 means that the result is rounded, not cut off.
  SoundBufferSetVolume(b, -600);  // -6 dB: about half
  SoundBufferPlay(b, true);
  Refresh();
  ASSERT_FALSE(HeadlessSoundPlayed().empty());
  EXPECT_EQ(HeadlessSoundPlayed()[0], 5012);
}

TEST_F(HeadlessSound, LockGivesTwoPartsWhenItWraps) {
  SoundBuffer* b = Buffer(std::vector<int16_t>(3528, 0));
  void* p1 = nullptr;
  void* p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  // Starts at byte 6174 and ends at 7056, exactly the buffer's end. That does not count as
  // wrapping, so the second part stays null and empty.
  ASSERT_TRUE(SoundBufferLock(b, 7 * 882, 882, &p1, &n1, &p2, &n2, 0));
  EXPECT_EQ(n1, 882u);
  EXPECT_EQ(p2, nullptr);
  EXPECT_EQ(n2, 0u);
  // Marks the last slot; the lock of the entire buffer further down looks for this byte.
  std::memset(p1, 0x11, n1);
  SoundBufferUnlock(b, p1, n1, p2, n2);

  void* q1 = nullptr;
  void* q2 = nullptr;
  // 7000 + 200 runs past 7056: 56 bytes are left up to the end and 144 go on from the start.
  ASSERT_TRUE(SoundBufferLock(b, 7000, 200, &q1, &n1, &q2, &n2, 0));
  EXPECT_EQ(n1, 56u);
  EXPECT_EQ(n2, 144u);
  // The earlier pointer is used for its address alone: 7000 - 6174 = 826 bytes lie between the two
  // locks, and 826 + 56 = 882 is the end of the slot.
  EXPECT_EQ(static_cast<uint8_t*>(q1) - static_cast<uint8_t*>(p1), 7000 - 7 * 882);
  EXPECT_EQ(static_cast<uint8_t*>(q1) + 56, static_cast<uint8_t*>(p1) + 882) << "ends at the end";
  ASSERT_NE(q2, nullptr);
  SoundBufferUnlock(b, q1, n1, q2, n2);

  // The same memory: what was written through one lock is seen through another.
  ASSERT_TRUE(SoundBufferLock(b, 0, 0, &q1, &n1, nullptr, nullptr, SoundLockEntireBuffer));
  EXPECT_EQ(n1, 7056u);
  EXPECT_EQ(static_cast<uint8_t*>(q1)[7 * 882], 0x11);
  // q2 still has the value from the wrapped lock, since the last lock was given null for its
  // second part. It matches q1 because a wrapped second part begins at the buffer's start.
  EXPECT_EQ(q2, static_cast<void*>(q1));
  SoundBufferUnlock(b, q1, n1, nullptr, 0);
  // An offset equal to the size is refused, not wrapped round to 0. The primary buffer cannot be
  // locked at all here.
  EXPECT_FALSE(SoundBufferLock(b, 7056, 2, &q1, &n1, &q2, &n2, 0));
  EXPECT_FALSE(SoundBufferLock(primary_, 0, 2, &q1, &n1, &q2, &n2, 0));
}

TEST_F(HeadlessSound, WritesWhatWasWrittenWhilePlaying) {
  // Overwrite a slot ahead of the cursor while the stream plays; the
  // recording has the new samples when the cursor gets there.
  SoundBuffer* stream = Buffer(std::vector<int16_t>(3528, 0));
  SoundBufferPlay(stream, true);
  Refresh();  // cursor at 735 samples, in slot 1
  void* p1 = nullptr;
  void* p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  // Slot 4 is samples 1764 to 2204, still ahead of the cursor at 735. After the two refreshes
  // below the recording is 2205 samples long and ends just where the slot does.
  ASSERT_TRUE(SoundBufferLock(stream, 4 * 882, 882, &p1, &n1, &p2, &n2, 0));
  for (uint32_t i = 0; i < n1 / 2; ++i) static_cast<int16_t*>(p1)[i] = 77;
  SoundBufferUnlock(stream, p1, n1, p2, n2);
  Refresh(2);
  const std::vector<int16_t>& played = HeadlessSoundPlayed();
  for (size_t i = 0; i < played.size(); ++i) {
    const bool inSlot = i >= 4 * 441 && i < 5 * 441;
    ASSERT_EQ(played[i], inSlot ? 77 : 0) << i;
  }
}

TEST_F(HeadlessSound, NoRecordingWhenSwitchedOff) {
  HeadlessConfig config;
  config.RecordSound = false;
  // Replaces the device that SetUp made, this time with recording off.
  Start(config);
  SoundBuffer* stream = Buffer(std::vector<int16_t>(3528, 5));
  SoundBufferPlay(stream, true);
  Refresh(10);
  EXPECT_TRUE(HeadlessSoundPlayed().empty());
  // The cursor has to follow the clock without a recording too. Play began at clock 0, so no start
  // time is subtracted.
  EXPECT_EQ(SoundBufferGetCurrentPosition(stream), SamplesNow() % 3528 * 2);
  std::vector<int16_t> once(500, 1);
  SoundBuffer* key = Buffer(once);
  // 500 samples are less than one refresh, so a single one must end it, again with nothing being
  // recorded.
  SoundBufferPlay(key, false);
  Refresh();
  EXPECT_FALSE(SoundBufferIsPlaying(key));
}

// A file that cannot be opened gives an empty vector, which then fails the comparison with the
// expected bytes.
std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Written as it is recorded, in blocks: the old file stays whole until the
// finish, and then the new one holds the header and every sample.
TEST_F(HeadlessSound, WavFileHoldsTheRecordingAndReplacesTheOldFileAtTheEnd) {
  const auto dir = std::filesystem::temp_directory_path() / "selvarinth_headless_wav_test";
  // Clears what an aborted run may have left, because the test later counts the entries of this
  // folder.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto path = dir / "sound.wav";
  // The temporary stream closes at the end of the statement, so the old content is on disk before
  // the WAV is started.
  std::ofstream(path) << "old";
  std::string error;
  ASSERT_TRUE(HeadlessStartWav(path.string(), &error)) << error;
  SoundBuffer* b = Buffer({100, -100, 200, -200, 300});
  SoundBufferPlay(b, true);
  Refresh(60);  // 1 s: more than one block
  EXPECT_EQ(FileBytes(path), (std::vector<uint8_t>{'o', 'l', 'd'}));
  Refresh(6);
  // A copy, not a reference as in the tests above, so the comparison at the end does not depend on
  // what the finish does to the recording.
  const std::vector<int16_t> played = HeadlessSoundPlayed();
  ASSERT_EQ(played.size(), 48510u);  // 1.1 s
  uint64_t samples = 0;
  ASSERT_TRUE(HeadlessFinishWav(&error, &samples)) << error;
  EXPECT_EQ(samples, played.size());
  const std::vector<uint8_t> bytes = FileBytes(path);
  // One entry means that the finish left no working file beside sound.wav.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
  std::filesystem::remove_all(dir);
  // 97020 bytes of samples. With the 44-byte header the file has 97064, and the RIFF size at
  // offset 4 leaves out the first 8 of them: 97056.
  const uint32_t data = 2 * 48510u;
  ASSERT_EQ(bytes.size(), 44u + data);
  // WAV fields are little-endian; putting them together byte by byte makes the check independent
  // of the host's byte order.
  auto u32 = [&](size_t at) {
    return static_cast<uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
  };
  auto u16 = [&](size_t at) { return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8); };
  EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
  EXPECT_EQ(u32(4), 36u + data);
  EXPECT_EQ(std::memcmp(bytes.data() + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(u32(16), 16u);
  EXPECT_EQ(u16(20), 1);
  EXPECT_EQ(u16(22), 1);
  EXPECT_EQ(u32(24), 44100u);
  EXPECT_EQ(u32(28), 88200u);
  EXPECT_EQ(u16(32), 2);
  EXPECT_EQ(u16(34), 16);
  EXPECT_EQ(std::memcmp(bytes.data() + 36, "data", 4), 0);
  EXPECT_EQ(u32(40), data);
  for (size_t i = 0; i < played.size(); ++i)
    ASSERT_EQ(static_cast<int16_t>(u16(44 + 2 * i)), played[i]) << i;
}

TEST_F(HeadlessSound, WavFileThatCannotBeMadeOrIsNotFinishedLeavesNothing) {
  std::string error;
  EXPECT_FALSE(HeadlessStartWav("/nonexistent-folder/x.wav", &error));
  EXPECT_NE(error.find("/nonexistent-folder/x.wav"), std::string::npos);
  // A start that failed leaves no WAV open, so there is nothing to finish.
  EXPECT_FALSE(HeadlessFinishWav(&error));

  const auto dir = std::filesystem::temp_directory_path() / "selvarinth_headless_wav_test2";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto path = dir / "sound.wav";
  std::ofstream(path) << "old";
  ASSERT_TRUE(HeadlessStartWav(path.string(), &error)) << error;
  // No buffer plays, yet silence is recorded as well: one second is enough for blocks to be
  // written before the reset abandons the file.
  Refresh(60);
  HeadlessReset();  // as a run that never finishes its file
  EXPECT_EQ(FileBytes(path), (std::vector<uint8_t>{'o', 'l', 'd'}));
  // The unfinished recording is gone and the old file is the one entry left.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
  EXPECT_FALSE(HeadlessFinishWav(&error));
  std::filesystem::remove_all(dir);
}

// The stream is released while it still plays, and the buffers go before the device. No refresh
// comes between Play and the releases, so the size of 0 at the end shows that the later clock step
// recorded nothing.
TEST_F(HeadlessSound, ReleaseInTheRuntimesOrder) {
  SoundBuffer* stream = Buffer(std::vector<int16_t>(3528, 0));
  SoundBuffer* key = Buffer(std::vector<int16_t>(22806, 0));
  SoundBufferPlay(stream, true);
  SoundBufferRelease(stream);
  SoundBufferRelease(key);
  SoundBufferRelease(primary_);
  SoundRelease(sound_);
  Refresh();  // no device: nothing more is recorded
  EXPECT_EQ(HeadlessSoundPlayed().size(), 0u);
}

}  // namespace
