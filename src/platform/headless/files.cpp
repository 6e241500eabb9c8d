// What the headless backend writes out: the visible screen as an RGB PNG
// What the headless backend writes out: the visible screen as a PNG
// (png.cpp), made in memory and replacing its file whole, and the recorded
// sound as a WAV file, written in blocks while it is recorded into a new
// file that takes the name at the end (platform/files.h).

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/headless/internal.h"
#include "platform/png.h"

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

std::atomic<void (*)(const std::string&)> OutputFailureHook{nullptr};

void TellOutputFailure(const std::string& error) {
  if (const auto hook = OutputFailureHook.load()) hook(error);
}

bool WriteWholeFile(const std::string& path, const void* bytes, size_t size, std::string* error) {
  FileStatus status;
  if (FileReplace(path.c_str(), bytes, size, &status) == size) return true;
  if (error) *error = path + ": cannot be written: " + FileErrorText(status.Error);
  return false;
}

}  // namespace

bool HeadlessScreenRgb(std::vector<uint8_t>& rgb) {
  const int width = HeadlessScreenWidth(), height = HeadlessScreenHeight();
  const uint8_t* pixels = HeadlessScreenPixels();
  rgb.clear();
  if (width <= 0 || height <= 0 || !pixels) return false;
  const PaletteEntry* palette = HeadlessScreenPalette();
  const int pitch = HeadlessScreenPitch();
  rgb.resize(static_cast<size_t>(width) * height * 3);
  uint8_t* out = rgb.data();
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = pixels + static_cast<size_t>(y) * pitch;
    for (int x = 0; x < width; ++x) {
      const PaletteEntry& e = palette[row[x]];
      *out++ = e.Red;
      *out++ = e.Green;
      *out++ = e.Blue;
    }
  }
  return true;
}

bool HeadlessWritePng(const std::string& path, std::string* error) {
  const uint8_t* pixels = HeadlessScreenPixels();
  if (!pixels || HeadlessScreenWidth() <= 0 || HeadlessScreenHeight() <= 0) {
    if (error) *error = path + ": nothing on the screen (no display mode and primary surface)";
    return false;
  }
  // Kept between pictures: the runner writes many of the same size.
  static std::vector<uint8_t> png;
  if (!EncodePng(pixels, HeadlessScreenWidth(), HeadlessScreenHeight(), HeadlessScreenPitch(),
                           HeadlessScreenPalette(), png)) {
    if (error) *error = path + ": the PNG could not be made";
    return false;
  }
  return WriteWholeFile(path, png.data(), png.size(), error);
}

// --- pictures written behind the run ------------------------------------------

namespace {

// A copy of the screen, encoded and written by the writer thread.
struct PendingPng {
  std::string Path;
  uint32_t Tag;
  int Width, Height;
  std::vector<uint8_t> Pixels;  // rows back to back
  PaletteEntry Colours[256];
};

// The queue, the writer thread that empties it, and what became of each.
// At most this many pictures wait at a time; the run waits for room, so
// that a picture every frame cannot fill the memory.
constexpr size_t PngsWaitingMost = 64;
std::mutex PngMutex;
std::condition_variable PngChanged;
std::deque<PendingPng> PngQueue;
std::vector<HeadlessPngResult> PngResults;
std::thread PngWriter;
bool PngWriterStops = false;

void WritePngs() {
  std::unique_lock<std::mutex> lock(PngMutex);
  for (;;) {
    PngChanged.wait(lock, [] { return !PngQueue.empty() || PngWriterStops; });
    if (PngQueue.empty()) return;
    PendingPng png = std::move(PngQueue.front());
    PngQueue.pop_front();
    PngChanged.notify_all();  // room again
    lock.unlock();
    std::string error;
    static std::vector<uint8_t> bytes;  // this thread's only
    if (EncodePng(png.Pixels.data(), png.Width, png.Height, png.Width, png.Colours, bytes))
      WriteWholeFile(png.Path, bytes.data(), bytes.size(), &error);
    else
      error = png.Path + ": the PNG could not be made";
    if (!error.empty()) TellOutputFailure(error);
    lock.lock();
    PngResults.push_back({png.Path, png.Tag, error});
  }
}

void StopPngWriter() {
  {
    std::lock_guard<std::mutex> lock(PngMutex);
    PngWriterStops = true;
  }
  PngChanged.notify_all();
  if (PngWriter.joinable()) PngWriter.join();
  PngWriterStops = false;
}

}  // namespace

bool HeadlessQueuePng(const std::string& path, uint32_t tag, std::string* error) {
  const uint8_t* pixels = HeadlessScreenPixels();
  if (!pixels || HeadlessScreenWidth() <= 0 || HeadlessScreenHeight() <= 0) {
    if (error) *error = path + ": nothing on the screen (no display mode and primary surface)";
    return false;
  }
  PendingPng png{path, tag, HeadlessScreenWidth(), HeadlessScreenHeight(), {}, {}};
  const auto rowBytes = static_cast<size_t>(png.Width);
  png.Pixels.resize(rowBytes * static_cast<size_t>(png.Height));
  for (int y = 0; y < png.Height; ++y)
    std::memcpy(&png.Pixels[rowBytes * static_cast<size_t>(y)], pixels + static_cast<size_t>(y) * HeadlessScreenPitch(),
                rowBytes);
  std::memcpy(png.Colours, HeadlessScreenPalette(), sizeof png.Colours);
  std::unique_lock<std::mutex> lock(PngMutex);
  if (!PngWriter.joinable()) PngWriter = std::thread(WritePngs);
  PngChanged.wait(lock, [] { return PngQueue.size() < PngsWaitingMost; });
  PngQueue.push_back(std::move(png));
  PngChanged.notify_all();
  return true;
}

std::vector<HeadlessPngResult> HeadlessFinishPngs() {
  StopPngWriter();
  std::lock_guard<std::mutex> lock(PngMutex);
  return std::exchange(PngResults, {});
}

namespace headless {

void ResetPngWriter() {
  OutputFailureHook = nullptr;
  StopPngWriter();
  std::lock_guard<std::mutex> lock(PngMutex);
  PngResults.clear();
}

}  // namespace headless

// --- the WAV file ------------------------------------------------------------

namespace {

constexpr size_t WavHeaderBytes = 44;
constexpr size_t WavBlockBytes = 1 << 16;  // written whenever this much is recorded

struct WavFile {
  FileReplacement* File = nullptr;
  std::string Path;
  uint8_t Block[WavBlockBytes];
  size_t Filled = 0;     // bytes of Block in use
  uint64_t Samples = 0;  // in the file and the block, at most WavMostSamples
  bool Stopped = false;  // a write failed or the file is full: told once, nothing more is taken
};
WavFile Wav;

std::vector<uint8_t> WavHeader(uint32_t dataBytes) {
  std::vector<uint8_t> out;
  out.reserve(WavHeaderBytes);
  PutTag(out, "RIFF");
  Put32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);      // format chunk size
  Put16(out, 1);       // PCM
  Put16(out, 1);       // mono
  Put32(out, 44100);   // samples a second
  Put32(out, 88200);   // bytes a second
  Put16(out, 2);       // block alignment
  Put16(out, 16);      // bits per sample
  PutTag(out, "data");
  Put32(out, dataBytes);
  return out;
}

void StopWav(const std::string& why) {
  Wav.Stopped = true;
  TellOutputFailure(Wav.Path + ": " + why);
}

void WriteWavBlock() {
  if (Wav.Filled == 0) return;
  // A failure is told at once and again by the finish, which removes the file.
  if (!FileReplacementWrite(Wav.File, Wav.Block, Wav.Filled) && !Wav.Stopped)
    StopWav(std::string("cannot be written: ") + FileErrorText(FileReplacementError(Wav.File)));
  Wav.Filled = 0;
}

}  // namespace

namespace headless {

bool WavStreaming() { return Wav.File != nullptr; }

void StreamWavSamples(const int16_t* samples, size_t count) {
  if (Wav.Stopped) return;
  const uint64_t limit = std::min(WavMostSamples, headless::Config().WavSampleLimit);
  const bool full = count >= limit - std::min(limit, Wav.Samples);
  if (full) count = static_cast<size_t>(limit - std::min(limit, Wav.Samples));
  Wav.Samples += count;
  while (count > 0) {
    const size_t part = std::min(count, (WavBlockBytes - Wav.Filled) / 2);
    uint8_t* out = Wav.Block + Wav.Filled;
    for (size_t i = 0; i < part; ++i) {
      const auto v = static_cast<uint16_t>(samples ? samples[i] : 0);
      out[2 * i] = static_cast<uint8_t>(v);  // little-endian whatever the host
      out[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
    Wav.Filled += 2 * part;
    if (samples) samples += part;
    count -= part;
    if (Wav.Filled == WavBlockBytes) WriteWavBlock();
  }
  if (full && !Wav.Stopped)
    StopWav("the sound has filled the most a WAV file holds (" + std::to_string(limit) +
            " samples); nothing more is written");
}

void ResetWav() { HeadlessAbandonWav(); }

}  // namespace headless

bool HeadlessStartWav(const std::string& path, std::string* error) {
  HeadlessAbandonWav();
  FileStatus status;
  Wav.File = FileReplacementStart(path.c_str(), &status);
  if (!Wav.File) {
    if (error) *error = path + ": cannot be written: " + FileErrorText(status.Error);
    return false;
  }
  Wav.Path = path;
  Wav.Filled = 0;
  Wav.Samples = 0;
  Wav.Stopped = false;
  const std::vector<uint8_t> header = WavHeader(0);  // the sizes follow at the finish
  FileReplacementWrite(Wav.File, header.data(), header.size());
  return true;
}

bool HeadlessFinishWav(std::string* error, uint64_t* samples) {
  if (!Wav.File) {
    if (error) *error = "no WAV file was started";
    return false;
  }
  const std::string path = Wav.Path;
  const uint64_t dataBytes = Wav.Samples * 2;
  if (Wav.Samples > WavMostSamples) {
    HeadlessAbandonWav();
    if (error) *error = path + ": the recording is too long for a WAV file";
    return false;
  }
  WriteWavBlock();
  const std::vector<uint8_t> header = WavHeader(static_cast<uint32_t>(dataBytes));
  FileReplacementWriteAt(Wav.File, 0, header.data(), header.size());
  FileStatus status;
  const bool ok = FileReplacementFinish(Wav.File, &status);
  Wav.File = nullptr;
  if (!ok) {
    if (error) *error = path + ": cannot be written: " + FileErrorText(status.Error);
    return false;
  }
  if (samples) *samples = Wav.Samples;
  return true;
}

void HeadlessAbandonWav() {
  if (Wav.File) FileReplacementAbandon(Wav.File);
  Wav.File = nullptr;
  Wav.Filled = 0;
  Wav.Samples = 0;
  Wav.Stopped = false;
}

void HeadlessSetOutputFailureHook(void (*hook)(const std::string& error)) { OutputFailureHook = hook; }

bool HeadlessWriteFile(const std::string& path, const void* bytes, size_t size, std::string* error) {
  return WriteWholeFile(path, bytes, size, error);
}
