// What the headless backend writes out: the visible screen as an RGB PNG
// (png.cpp) and the recorded sound as a WAV file. Both are made in memory
// and replace their file whole (platform/files.h).

#include <cstring>
#include <vector>

#include "platform/files.h"
#include "platform/headless/internal.h"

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
  std::vector<uint8_t> rgb;
  if (!HeadlessScreenRgb(rgb)) {
    if (error) *error = path + ": nothing on the screen (no display mode and primary surface)";
    return false;
  }
  std::vector<uint8_t> png;
  if (!headless::EncodePng(rgb.data(), HeadlessScreenWidth(), HeadlessScreenHeight(), png)) {
    if (error) *error = path + ": the PNG could not be made";
    return false;
  }
  return WriteWholeFile(path, png.data(), png.size(), error);
}

bool HeadlessWriteWav(const std::string& path, std::string* error) {
  const std::vector<int16_t>& samples = HeadlessSoundPlayed();
  const uint64_t dataBytes64 = static_cast<uint64_t>(samples.size()) * 2;
  if (dataBytes64 > 0xFFFFFFFFull - 36) {
    if (error) *error = path + ": the recording is too long for a WAV file";
    return false;
  }
  const uint32_t dataBytes = static_cast<uint32_t>(dataBytes64);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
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
  for (int16_t s : samples) Put16(out, static_cast<uint16_t>(s));

  return WriteWholeFile(path, out.data(), out.size(), error);
}

bool HeadlessWriteFile(const std::string& path, const void* bytes, size_t size, std::string* error) {
  return WriteWholeFile(path, bytes, size, error);
}
