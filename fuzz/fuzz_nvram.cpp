// Arbitrary bytes as the NVRAM file, of any size: the load must take the
// file's first 2048 bytes through the load table and leave the rest of the
// NVRAM blank (0xFF), without a report; the save must then write exactly
// 2048 bytes, the file's own (a file of 2048 bytes comes back byte for
// byte), cut or padded with the stored blank byte, and leave nothing else
// in the folder.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "board/memory.h"
#include "data/data_file.h"
#include "data/nvram.h"
#include "platform/warning.h"

namespace fs = std::filesystem;

namespace {

std::string Folder;

void RemoveFolder() {
  std::error_code ignored;
  fs::remove_all(Folder, ignored);
}

// The input that failed is kept by libFuzzer; the folder need not be.
[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_nvram: %s\n", what);
  RemoveFolder();
  std::abort();
}

void Unexpected(const char* text) {
  std::fprintf(stderr, "fuzz_nvram: unexpected report: %s\n", text);
  RemoveFolder();
  std::abort();
}

// A private folder as ExeDir, on a memory file system where there is one:
// every save flushes its file to the disk.
bool SetUp() {
  SetWarningSink(Unexpected);
  std::error_code error;
  const fs::path base = fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string pattern = (base / "selvarinth-fuzz-nvram-XXXXXX").string();
  if (!mkdtemp(pattern.data())) Fail("no temporary folder");
  Folder = pattern;
  const std::string exeDir = Folder + PathSeparator;
  if (exeDir.size() >= sizeof ExeDir) Fail("the temporary folder's name is too long");
  std::memcpy(ExeDir, exeDir.c_str(), exeDir.size() + 1);
  std::atexit(RemoveFolder);
  return true;
}

void WriteFile(const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen((Folder + PathSeparator + NvramName).c_str(), "wb");
  if (!file) Fail("the NVRAM file could not be created");
  const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
  if (std::fclose(file) != 0 || !written) Fail("the NVRAM file could not be written");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = SetUp();
  (void)ready;
  WriteFile(data, size);

  // What the file should load as, and the opposite in memory beforehand so
  // that a byte the load skips shows.
  const size_t kept = std::min(size, NvramSize);
  uint8_t expected[NvramSize];
  for (size_t i = 0; i < NvramSize; ++i) expected[i] = i < kept ? NvramLoadTable[data[i]] : 0xFF;
  for (size_t i = 0; i < NvramSize; ++i) Memory[NvramBase + i] = static_cast<uint8_t>(~expected[i]);
  NvramLoaded = 0;

  LoadNvram();
  if (!NvramLoaded) Fail("a readable file did not count as loaded");
  if (std::memcmp(&Memory[NvramBase], expected, NvramSize) != 0) Fail("the NVRAM is not what the file holds");

  if (SaveNvram() != 1) Fail("the save failed");
  uint8_t saved[NvramSize + 1];
  DataFileStatus status;
  if (ReadDataFile(NvramName, saved, sizeof saved, &status) != NvramSize || status.Error != 0)
    Fail("the saved file is not 2048 bytes");
  if (std::memcmp(saved, data, kept) != 0) Fail("the saved file differs from the loaded one");
  for (size_t i = kept; i < NvramSize; ++i)
    if (saved[i] != NvramSaveTable[0xFF]) Fail("the saved file is not padded with the stored blank byte");

  int names = 0;
  for (const auto& entry : fs::directory_iterator(Folder)) {
    if (entry.path().filename() != NvramName) Fail("the save left a file beside the NVRAM file");
    ++names;
  }
  if (names != 1) Fail("the NVRAM file is gone");
  return 0;
}
